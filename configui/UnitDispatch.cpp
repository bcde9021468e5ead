#include "configui/UnitDispatch.h"

#include "config/Tables.h"

UnitDialog unitDialogFor(uint8_t type, uint8_t model, uint8_t version)
{
    using D = UnitDialog;
    switch (type) {
    case 1:
    case 4:
        return D::ConfigGaugeSN;
    case 2:
        return D::ConfigGaugeSD;
    case 3:
    case 5:
    case 6:
        return D::ConfigGaugeDN;
    case 8:
        return D::ConfigCessnaEngineCluster;
    case 10:
        return D::ConfigIOM;
    case 101:
        return version == 5 ? D::ConfigAnalogueAltimeter : D::ConfigGaugeAD;
    case 103:
        return D::ConfigGaugeAI;
    case 104:
        return D::ConfigBoeingClock;
    case 105:
        return D::ConfigDG;
    case 106:
    case 107:
        return D::ConfigGaugeVOR;
    case 108:
        return D::ConfigADF;
    case 109:
        return D::ConfigCessnaClock;
    case 110:
        return D::ConfigVHFRadio;
    case 111:
        return D::ConfigCL30Radio;
    case 112:
        return D::configCL30Transponder;
    case 113:
        return D::ConfigDME;
    case 114:
        return D::ConfigTransponder737;
    case 120:
        return D::ConfigBKradio;
    case 121:
        return D::ConfigBKADF;
    case 122:
        return D::ConfigBKtransponder;
    case 123:
        return D::ConfigBKDME;
    case 124:
        return D::ConfigBKAP;
    case 125:
        return D::ConfigBKaudioPanel;
    case 130:
        return model == 3 ? D::ConfigStdRMI737 : D::ConfigRMI;
    case 140:
        return D::ConfigMTW;
    default:
        return D::frmConfigUnknown;
    }
}

QString unitDialogName(UnitDialog d)
{
    static const char* const names[] = {
        "ConfigGaugeSN", "ConfigGaugeSD", "ConfigGaugeDN", "ConfigCessnaEngineCluster", "ConfigIOM", "ConfigAnalogueAltimeter",
        "ConfigGaugeAD", "ConfigGaugeAI", "ConfigBoeingClock", "ConfigDG", "ConfigGaugeVOR", "ConfigADF", "ConfigCessnaClock",
        "ConfigVHFRadio", "ConfigCL30Radio", "configCL30Transponder", "ConfigDME", "ConfigTransponder737", "ConfigBKradio",
        "ConfigBKADF", "ConfigBKtransponder", "ConfigBKDME", "ConfigBKAP", "ConfigBKaudioPanel", "ConfigStdRMI737", "ConfigRMI",
        "ConfigMTW", "frmConfigUnknown",
    };
    return QString::fromLatin1(names[int(d)]);
}

QString dialogTypeName(int type)
{
    QString name = QStringLiteral("Unknown");
    for (int k = 1; k <= GaugeTypeStoredLast; ++k) {
        if (T.GaugeTypeTable[k].GaugeTypeNumber == type)
            name = T.GaugeTypeTable[k].GaugeTypeName;
    }
    return name;
}
