// The opener table: one row per dialog. A new dialog adds its row here (and its data row
// in dialogs/needle/UnitDialogRows.cpp).
#include "dialogs/UnitDialogs.h"

#include "configui/ui/frmConfigUnknown.h"
#include "dialogs/needle/ConfigADF.h"
#include "dialogs/needle/ConfigAnalogueAltimeter.h"
#include "dialogs/needle/ConfigBoeingClock.h"
#include "dialogs/needle/ConfigCessnaClock.h"
#include "dialogs/needle/ConfigCessnaEngineCluster.h"
#include "dialogs/needle/ConfigDG.h"
#include "dialogs/needle/ConfigGaugeAD.h"
#include "dialogs/needle/ConfigGaugeAI.h"
#include "dialogs/needle/ConfigGaugeDN.h"
#include "dialogs/needle/ConfigGaugeSD.h"
#include "dialogs/needle/ConfigGaugeSN.h"
#include "dialogs/needle/ConfigGaugeVOR.h"
#include "dialogs/needle/ConfigMTW.h"
#include "dialogs/needle/ConfigRMI.h"
#include "dialogs/needle/ConfigStdRMI737.h"
#include "dialogs/radio/ConfigBKADF.h"
#include "dialogs/radio/ConfigBKAP.h"
#include "dialogs/radio/ConfigBKDME.h"
#include "dialogs/radio/ConfigBKaudioPanel.h"
#include "dialogs/radio/ConfigBKtransponder.h"
#include "dialogs/radio/ConfigDME.h"
#include "dialogs/radio/ConfigTransponder737.h"
#include "dialogs/radio/configCL30Transponder.h"
#include "dialogs/radio/ConfigBKradio.h"
#include "dialogs/radio/ConfigCL30Radio.h"
#include "dialogs/radio/ConfigVHFRadio.h"
#include "iomodules/ui/ConfigIOM.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <array>

namespace {

struct Opener {
    UnitDialog dialog;
    KForm* (*open)();
    KForm* (*existing)();
};

template <class D>
KForm* open()
{
    D* d = Forms::get<D>();
    Forms::showForm(d);
    return d;
}

// The three free-binding dialogs show the stored binding before they come up.
template <class D, void (D::*Initialize)()>
KForm* openInitialized()
{
    D* d = Forms::get<D>();
    (d->*Initialize)();
    Forms::showForm(d);
    return d;
}

template <class D>
KForm* existing()
{
    return Forms::existing<D>();
}

template <class D>
constexpr Opener row(UnitDialog d)
{
    return {d, &open<D>, &existing<D>};
}

template <class D, void (D::*Initialize)()>
constexpr Opener row(UnitDialog d)
{
    return {d, &openInitialized<D, Initialize>, &existing<D>};
}

using U = UnitDialog;

const Opener Openers[] = {
    row<ConfigGaugeSN, &ConfigGaugeSN::GaugeSNInitialize>(U::ConfigGaugeSN),
    row<ConfigGaugeSD, &ConfigGaugeSD::GaugeSDinitialize>(U::ConfigGaugeSD),
    row<ConfigGaugeDN, &ConfigGaugeDN::GaugeDNInitialize>(U::ConfigGaugeDN),
    row<ConfigMTW>(U::ConfigMTW),
    row<ConfigBoeingClock>(U::ConfigBoeingClock),
    row<ConfigCessnaClock>(U::ConfigCessnaClock),
    row<ConfigCessnaEngineCluster>(U::ConfigCessnaEngineCluster),
    row<ConfigVHFRadio>(U::ConfigVHFRadio),
    row<ConfigCL30Radio>(U::ConfigCL30Radio),
    row<ConfigBKradio>(U::ConfigBKradio),
    row<ConfigBKADF>(U::ConfigBKADF),
    row<ConfigDME>(U::ConfigDME),
    row<ConfigBKDME>(U::ConfigBKDME),
    row<ConfigBKaudioPanel>(U::ConfigBKaudioPanel),
    row<configCL30Transponder>(U::configCL30Transponder),
    row<ConfigTransponder737>(U::ConfigTransponder737),
    row<ConfigBKtransponder>(U::ConfigBKtransponder),
    row<ConfigBKAP>(U::ConfigBKAP),
    row<ConfigDG>(U::ConfigDG),
    row<ConfigGaugeVOR>(U::ConfigGaugeVOR),
    row<ConfigADF>(U::ConfigADF),
    row<ConfigGaugeAI>(U::ConfigGaugeAI),
    row<ConfigGaugeAD>(U::ConfigGaugeAD),
    row<ConfigAnalogueAltimeter>(U::ConfigAnalogueAltimeter),
    row<ConfigRMI>(U::ConfigRMI),
    row<ConfigStdRMI737>(U::ConfigStdRMI737),
    {U::ConfigIOM, &ConfigIOM::openForCurrentModule, &existing<ConfigIOM>},
    row<frmConfigUnknown>(U::frmConfigUnknown),
};

const Opener* find(UnitDialog d)
{
    const auto it = std::find_if(std::begin(Openers), std::end(Openers), [d](const Opener& o) { return o.dialog == d; });
    return it == std::end(Openers) ? nullptr : it;
}

} // namespace

KForm* openUnitDialog(UnitDialog dialog)
{
    const Opener* o = find(dialog);
    return o ? o->open() : nullptr;
}

bool hasUnitDialog(UnitDialog dialog) { return find(dialog) != nullptr; }

KForm* existingUnitDialog(UnitDialog dialog)
{
    const Opener* o = find(dialog);
    return o ? o->existing() : nullptr;
}
