// The radio and avionics dialogs as a user first sees them: they fit a 1366x768 screen
// and show their texts whole (KAVIX_SCREENSHOTS=<folder> saves each as a PNG).
#include "RadioTestKit.h"

#include "LayoutChecks.h"

namespace {

class RadioDialogLayouts : public RadioDialogFixture {};

TEST_F(RadioDialogLayouts, FitTheScreenWithTheirTextsWhole)
{
    using U = UnitDialog;
    const std::pair<U, uint8_t> cases[] = {
        {U::ConfigVHFRadio, 110},      {U::ConfigCL30Radio, 111}, {U::configCL30Transponder, 112},
        {U::ConfigDME, 113},           {U::ConfigTransponder737, 114}, {U::ConfigBKradio, 120},
        {U::ConfigBKADF, 121},         {U::ConfigBKtransponder, 122},  {U::ConfigBKDME, 123},
        {U::ConfigBKAP, 124},          {U::ConfigBKaudioPanel, 125},
    };
    for (const auto& [dialog, type] : cases) {
        SCOPED_TRACE(qPrintable(unitDialogName(dialog)));
        ScriptedBoxes boxes;
        KForm* d = openRadio(dialog, type, 0, 5);
        ASSERT_NE(d, nullptr);
        layout::expectWholeAndOnScreen(d, unitDialogName(dialog));
        Forms::destroyAll();
    }
}

} // namespace
