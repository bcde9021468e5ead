#include "yokes/YokeInputs.h"

#include "simlink/SimPorts.h"

void registerYokeInputs()
{
    FFBItemInputs = {{
        {&FFBOnGround, nullptr},
        {&FFBAPMaster, nullptr},
        {&FFBHeadingHold, nullptr},
        {&FFBAltitudeHold, nullptr},
        {nullptr, &FFBPitch},
        {nullptr, &FFBRoll},
        {nullptr, &FFBPitchTurbulence},
        {nullptr, &FFBRollTurbulence},
        {&FFBStall, nullptr},
        {&FFBOverspeed, nullptr},
        {nullptr, &FFBAPRoll},
        {nullptr, &FFBAPPitch},
        {nullptr, &FFBTrim},
        {nullptr, &FFBParkingBrake},
        {nullptr, &FFBGroundSpeed},
        {nullptr, &FFBRudder},
        {nullptr, &FFBLeftBrake},
        {nullptr, &FFBRightBrake},
    }};
}

void resetYokeInputs()
{
    FFBOnGround = FFBAPMaster = FFBHeadingHold = FFBAltitudeHold = FFBStall = FFBOverspeed = 0;
    FFBPitch = FFBRoll = FFBPitchTurbulence = FFBRollTurbulence = FFBAPRoll = FFBAPPitch = 0;
    FFBTrim = FFBParkingBrake = FFBGroundSpeed = FFBRudder = FFBLeftBrake = FFBRightBrake = 0;
}
