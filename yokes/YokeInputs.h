#pragma once
// The yokes' inputs from the simulator, one per force-feedback item (item k is function
// 280 + k). The simulator link reads them in (GetPortFFB) and writes some back
// (PutPortFFB) through the places registerYokeInputs gives it.

#include <cstdint>

inline uint8_t FFBOnGround = 0;
inline uint8_t FFBAPMaster = 0;
inline uint8_t FFBHeadingHold = 0;
inline uint8_t FFBAltitudeHold = 0;
inline float FFBPitch = 0;
inline float FFBRoll = 0;
inline float FFBPitchTurbulence = 0;
inline float FFBRollTurbulence = 0;
inline uint8_t FFBStall = 0;
inline uint8_t FFBOverspeed = 0;
inline float FFBAPRoll = 0;
inline float FFBAPPitch = 0;
inline float FFBTrim = 0;
inline float FFBParkingBrake = 0;
inline float FFBGroundSpeed = 0;
inline float FFBRudder = 0;
inline float FFBLeftBrake = 0;
inline float FFBRightBrake = 0;

void registerYokeInputs();
void resetYokeInputs();
