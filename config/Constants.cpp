#include "config/Constants.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"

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

void InitConstants()
{
    for (size_t i = 0; i < CategoryNames.size(); ++i)
        T.FunctionClassName[i] = CategoryNames[i];
    for (size_t i = 0; i < UnitTypes.size(); ++i) {
        GaugeTypeEntry& e = T.GaugeTypeTable[i + 1];
        e.GaugeTypeNumber = int16_t(UnitTypes[i].type);
        e.GaugeTypeName = QString::fromLatin1(UnitTypes[i].name);
    }
}

void GetGaugeTypeName(int16_t number, QString& name)
{
    // Only the built-in rows count, whatever a file put beyond them.
    if (const auto found = gaugeTypeNameIn(number, UnitTypeCount)) name = *found;
}
