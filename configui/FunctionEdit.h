#pragma once
// What the function editor does to the function table, without its window: the list
// line layouts, number texts, and storing, clearing and copying one function.

#include "config/Tables.h"
#include "platform/Num.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Shortest decimal text of a single (at most 7 significant digits, "1E+20" for very
// large or small values), always with "." as decimal point.
QString generalNumberText(float v);

// A whole box as a number ("." decimal point, blanks around allowed); nullopt when the
// text is empty, not a number or out of the type's range. Whole numbers round half to even.
std::optional<double> boxNumber(const QString& text);
std::optional<float> boxSingle(const QString& text);
std::optional<int16_t> boxInt16(const QString& text);
std::optional<uint8_t> boxByte(const QString& text);

// The number at the start of a text (blanks skipped, optional sign, digits, decimals,
// exponent); 0 when the text starts with none.
double boxLeadingNumber(const QString& text);

// Case-insensitive "occurs anywhere in"; an empty needle matches every line.
bool containsNoCase(const QString& line, const QString& needle);

// The three layouts of a line of the editor's function list.
enum class FunctionLineLayout { Load, Save, Delete };
QString functionListLine(int n, FunctionLineLayout layout);

// The editor's boxes and selections (-1 = nothing selected) as the user left them.
struct FunctionBoxes {
    QString shortName;
    int category = -1;
    int signalType = -1;
    int dataType = -1;
    QString fullName;
    std::array<QString, 4> xpIndex;
    std::array<QString, 4> xpValue;
    QString preAdd;
    QString multiplier;
    QString divisor;
    QString macro;
    QString minimum;
    QString maximum;
};

// Entry n as Save leaves it, or nullopt when any field does not convert or fit (the
// caller then stores nothing). Signal type and datatype change only when a signal type
// is selected; a datatype must then be selected too.
// refusal, when given, names the first box (in the window's reading order) that refused.
std::optional<FunctionEntry> savedFunction(const FunctionEntry& old, int n, const FunctionBoxes& boxes,
                                           BoxRefusal* refusal = nullptr);

// Clears the fields Delete clears; number, value numbers, pre-add, limits, macro and the
// reserved byte stay.
void deleteFunction(FunctionEntry& f);

// The editor's copy buffer.
struct FunctionClipboardData {
    QString shortName;
    int16_t category = 0;
    int16_t signalType = 0;
    int16_t dataType = 0;
    QString fullName;
    std::array<int16_t, 4> xpIndex{};
    std::array<int16_t, 4> xpValue{};
    int16_t macro = 0;
    float minimum = 0;
    float maximum = 0;
    float preAdd = 0;
    float multiplier = 0;
    int16_t divisor = 0;
};

// The boxes as a clipboard, or nullopt when a numeric box holds no number that fits.
std::optional<FunctionClipboardData> copiedFunction(const FunctionBoxes& boxes, BoxRefusal* refusal = nullptr);
// The clipboard written back as box texts.
FunctionBoxes pastedBoxes(const FunctionClipboardData& c);
