#pragma once
// Simulator values for instruments that need more than one port each: clocks, the
// autopilot status word, the audio panel, the ADF radio, DME frequencies, RMI targets.

#include <QString>
#include <array>
#include <cstdint>

// Clock values (GetTimeAndDate). Seconds of the day above 65535 are stored as
// 65535 - seconds, a negative number, as the clock units expect.
inline int32_t ClockLocalSeconds = 0;
inline int32_t ClockZuluSeconds = 0;
inline uint8_t ClockHour = 0;
inline int16_t ClockDay = 0;
inline int16_t ClockMonth = 0;
inline int16_t ClockYear = 0;
// Set when zulu time jumped by more than 10 seconds between two calls; cleared by its reader.
inline bool ClockZuluDiffers = false;
inline float OutsideAirTemp = 0;

// Autopilot: ports of its functions (filled by the run window, -1 = none) and values.
inline std::array<int16_t, 13> APPorts{};
inline float APPortValue1 = 0;
inline float APPortValue2 = 0;
inline float APPortValue3 = 0;
inline float APPortValue4 = 0;
inline float APPortValue5 = 0;
inline float APPortValue8 = 0;
inline float APPortValue9 = 0;
inline int16_t APSimWord = 0;
inline int16_t APSimWord2 = 0;

// Audio panel selection bits (written by the reply decoder) and the state last sent.
inline int16_t AudioPanelState = 0;
inline int16_t AudioPanelStateSent = 0;

// RMI needle targets in motor steps; 5000 = no target.
inline int16_t RmiTarget1 = 0;
inline int16_t RmiTarget2 = 0;
inline int16_t RmiTarget3 = 0;
inline int16_t RmiTarget4 = 0;

// False when the simulator's time doesn't fit (a negative or NaN time, 256 hours or
// more): the clock values are then left as they were.
bool GetTimeAndDate();
void PutTimeAndDate();
void PutNAV1Frequency(double frequency);
void PutNAV2Frequency(double frequency);
void GetAPvaluesFX();
void GetPortAP(int16_t item);
void SetSoundSelector();
// False (nothing sent) when one of the first five characters is not a digit.
bool PutADF(const QString& digits, int16_t standby);
void getRMIData();

// The values kept between calls back to their start (tests).
void resetInstrumentValues();
