#pragma once
// Numbers the radio and avionics dialogs compute before they send or show them: lights,
// day/night, the radio types with their default limits and knob steps, the frequency
// and knob encodings, the settings sends of the radio modules and the frequency
// read-back. Free of widgets; a value that cannot travel is a refusal, never a wrap.

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace RadioWords {

// Command 8: 64 while the backlight is on, 128 while the displays are on.
int lightsValue(bool lightOn, bool displaysOn);
// Command 13: the display intensity, 32 added for night.
int dayNightValue(int intensity, bool night);

// The radio types of a radio module (0 COMM, 1 NAV, 2 ADF 100-999.9, 3 ADF 100-1700).
struct RadioType {
    const char* option;   // its option button
    int function1;        // GaugeFunction1; GaugeFunction2 is the next one
    double minimum, maximum, deflt;   // kHz
    double upperStep, lowerStep;      // kHz per click of the upper and lower knob
    bool adf;
};
constexpr int RadioTypeCount = 4;
const std::array<RadioType, RadioTypeCount>& radioTypes();
constexpr int AdfFastRotate = 8;

// How a radio type shows its limits and knob steps.
QString limitText(int type, double kHz);
QString upperStepText(int type);
QString lowerStepText(int type);

// Values the settings sends carry; none when the text is no number in the system's
// format or the value does not fit the bus value (-65535..65535).
// Whole kHz, 100000 taken off above 100000 (118,000 kHz travels as 18000).
std::optional<int> comNavFrequency(const QString& text);
// Tenths of kHz ("999.9" travels as 9999).
std::optional<int> adfFrequency(const QString& text);
// Upper step x 256 + lower step / 10, from leading numbers; none beyond signed 16 bits.
std::optional<int> comNavKnobWord(const QString& upper, const QString& lower);
// Upper step in tenths x 256 + lower step, each part capped at 255.
std::optional<int> adfKnobWord(const QString& upper, const QString& lower);
// Upper clicks x 256 (low 16 bits kept) + lower clicks, from leading numbers.
std::optional<int> clicksWord(const QString& upper, const QString& lower);

// A settings send: its frames (command, value) in order, or the box that refused.
struct Sends {
    QList<std::pair<int, int>> frames;
    QString refused;   // the caption of the box whose value cannot travel
    bool ok() const { return refused.isEmpty(); }
    void add(int command, std::optional<int> value, const QString& box);
};
// The message of a refused settings send.
QString refusedMessage(const QString& box);

// What the radio modules' settings sends read from their boxes.
struct ModuleSettings {
    int radioType = 0;
    int version = 0;   // GaugeVersion of the unit
    QString maximum, minimum, deflt, upperStep, lowerStep;
    int fastRotate = 0;
    // Generic module only.
    int brightness = 0;   // index of the selected item
    QString clicksUpper, clicksLower;
    // CTL30 only.
    bool localOnOff = false;
};
// Version x 256 + radio type, the low 16 bits.
int unitWord(int version, int radioType);
Sends genericModuleSends(const ModuleSettings& s);
Sends ctl30Sends(const ModuleSettings& s);

// What the Bendix/King COM/NAV radio's settings send reads.
struct ComNavSettings {
    QString comMinimum, comMaximum, comDefault, navMinimum, navMaximum, navDefault;
    bool localOnOff = false;
};
constexpr int ComNavFixedWord = 25700;   // command 5: 0x6464
Sends comNavSends(const ComNavSettings& s);

// Frequency words of a reply (high byte first) as the boxes show them.
int replyWord(const QByteArray& block, int position);   // 1-based, high byte at position
QString comNavReadBack(int word);                          // w + 100000, "000,000"
QString adfReadBack(int word, const QString& format = QStringLiteral("000.0"));   // w / 10

// The DME display word of a typed text: the last three digits as BCD (a fourth lands on
// bits 12-15), 0x4000 for a mark (point, comma, colon...) at position 2, 0x2000 at
// position 3, 0x3000 when the value is not to be shown. A character counts by the low
// four bits of its byte: 0..9 a digit, 10..15 a mark. Sent as a signed 16-bit value.
// None for a text with a character that has no byte of its own.
std::optional<int> dmeDisplayWord(const QString& text, bool show);

// Transponder codes: four characters "0".."7".
enum class CodePacking { Octal, Nibbles };
struct CodeResult {
    std::optional<int> value;
    QString message;   // why the code was refused
};
CodeResult transponderCode(const QString& text, CodePacking packing);
// The code of two reply bytes, two digits a byte, high nibble first.
QString transponderReadBack(int high, int low);
inline const QString CodeLengthMessage = QStringLiteral("Transponder Code must be 4 digits");
inline const QString CodeDigitMessage = QStringLiteral("Transponder code must be four numbers 0 -7");

// The Bendix/King transponder's flight level test value 0..9999 from a leading number.
std::optional<int> flightLevel(const QString& text);
inline const QString FlightLevelMessage = QStringLiteral("Incorrect value; Must be 0000 to 9999");

// The autopilot's words.
std::optional<int> altitudeStep(const QString& text);   // whole number, 16 bits
// Upper step x 256 (low 16 bits) + lower step / 10.
std::optional<int> apKnobWord(const QString& upper, const QString& lower);
// Pitch-trim test word: 0x1000 up, 0x2000 PT, 0x4000 down.
int pitchTrimWord(bool up, bool pt, bool down);
// A signed 16-bit reply value, high byte first.
int replySigned(const QByteArray& block, int position);
// Air pressure of the reply: hundredths of inHg, or hPa.
QString airPressureText(int value, bool hpa);

} // namespace RadioWords
