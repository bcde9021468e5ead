#pragma once
// Run state the two yokes share with the rest of the program: positions and
// forces as the last sound reply left them, the calibration each link decodes
// with, and yoke 1's role and mode.

#include <cstdint>

// Raw sensor limits of one yoke and what is derived from them.
struct YokeCalibration {
    int16_t ElevMin = 0;
    int16_t ElevMax = 0;
    int16_t AilMin = 0;
    int16_t AilMax = 0;
    int16_t ElevCentre = 0;
    int16_t AilCentre = 0;
    float ElevScale = 0;   // position units per raw unit
    float AilScale = 0;

    // Every limit and centre on the sensor's 0..1023, a positive range and a finite,
    // non-zero scale; any other calibration never drives the yoke with force.
    bool valid() const;
    // Scales 1024 / range (0 for a range of 0 or less) and centres halfway, half to even.
    void derive();
    // The raw positions a target may take: the calibrated range, or only the
    // sensor's centre 512 while the calibration is invalid.
    int rollLow() const;
    int rollHigh() const;
    int pitchLow() const;
    int pitchHigh() const;
};

// Positions -511..511 and forces as reported.
struct YokeAxes {
    int16_t Roll = 0;
    int16_t Pitch = 0;
    int32_t RollForce = 0;
    int32_t PitchForce = 0;
};

enum YokeMode : int16_t { ModeCentre = 0, ModeFFB = 1, ModeFollowAP = 2, ModeServo = 3, ModeOff = 4 };

struct YokeStateBlock {
    YokeAxes Yoke1;           // Yoke1Roll is YokeState.Yoke1.Roll ...
    YokeAxes Yoke2;
    YokeCalibration Yoke1Cal; // Yoke1AilMin is YokeState.Yoke1Cal.AilMin ...
    YokeCalibration Yoke2Cal;
    uint8_t Yoke1Slave = 0;   // 1 = slave
    int16_t Yoke1Mode = 0;
    int16_t Yoke1Follows = 0; // 0 nothing, 1 autopilot, 2 master yoke, 3 simulator
    uint8_t Yoke1RollPower = 0;
    uint8_t Yoke1PitchPower = 0;
    int16_t Yoke2Mode = 0;
    uint8_t Yoke2Slave = 0;
    uint8_t YokeMasterIndex = 0;
};

inline YokeStateBlock YokeState;

// Back to the start state (tests, program reset).
void resetYokeState();
