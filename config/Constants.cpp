#include "config/Constants.h"

#include "config/Tables.h"

const std::array<QString, 12> CategoryNames = {
    QString(),          QStringLiteral("Engines"),  QStringLiteral("Surfaces"),
    QStringLiteral("Fuel"),     QStringLiteral("Autopilot"), QStringLiteral("Radios"),
    QStringLiteral("Cockpit"),  QStringLiteral("Plane"),    QStringLiteral("Position"),
    QStringLiteral("Cabin"),    QStringLiteral("Avionics"), QStringLiteral("External"),
};

const std::array<QString, 8> SignalTypeNames = {
    QStringLiteral("--"),    QStringLiteral("Input Switch"),    QStringLiteral("Input Analogue"),
    QStringLiteral("Output LED"), QStringLiteral("Gauge"), QStringLiteral("Dedicated Gauge"),
    QStringLiteral("Macro"), QStringLiteral("Switch and LED"),
};

const std::array<QString, 9> DataTypeNames = {
    QStringLiteral("Byte"),        QStringLiteral("Integer"),        QStringLiteral("Unsigned Int."),
    QStringLiteral("Long "),       QStringLiteral("Float"),          QStringLiteral("BCD code"),
    QStringLiteral("Xplane CMND"), QStringLiteral("Xplane Dataref"), QStringLiteral("Not Used!"),
};

const std::array<BuiltInGaugeType, 29> BuiltInGaugeTypes = {{
    {1, "Small gauge; Single Needle "},
    {2, "Small gauge; Single Needle + Display "},
    {3, "Small gauge; Dual Needle "},
    {4, "Large gauge, single needle "},
    {10, "Input/Output module"},
    {101, "Digital/Analogue Altimeter "},
    {103, "Attitude Indicator "},
    {104, "Boeing Clock "},
    {5, "Large gauge; Dual Needle Concentric "},
    {105, "Heading Indicator/Directional Gyro "},
    {6, "Small gauge; Dual Needle Concentric "},
    {110, "Generic Radio Module"},
    {111, "CTL30 Radio Module"},
    {112, "CTL30 Transponder"},
    {106, "VOR1 Indicator"},
    {107, "VOR2 Indicator"},
    {108, "ADF Indicator"},
    {109, "Cessna Clock"},
    {8, "Cessna Enginecluster"},
    {113, "DME Indicator"},
    {114, "737 Transponder"},
    {120, "Bendix/King COM/NAV radio"},
    {121, "Bendix/King ADF radio"},
    {122, "Bendix/King Transponder"},
    {123, "Bendix/King DME Ind."},
    {124, "Bendix/King Autopilot"},
    {125, "Bendix/King Audio Panel"},
    {130, "Radio Magnetic Indicator"},
    {140, "Motorized Trimwheel"},
}};

void InitConstants()
{
    for (size_t i = 0; i < CategoryNames.size(); ++i)
        T.FunctionClassName[i] = CategoryNames[i];
    for (size_t i = 0; i < BuiltInGaugeTypes.size(); ++i) {
        GaugeTypeEntry& e = T.GaugeTypeTable[i + 1];
        e.GaugeTypeNumber = BuiltInGaugeTypes[i].number;
        e.GaugeTypeName = QString::fromLatin1(BuiltInGaugeTypes[i].name);
    }
}

void GetGaugeTypeName(int16_t number, QString& name)
{
    // Only the built-in rows count, whatever a file put beyond them.
    for (int i = 1; i <= 29; ++i)
        if (T.GaugeTypeTable[i].GaugeTypeNumber == number)
            name = T.GaugeTypeTable[i].GaugeTypeName;
}
