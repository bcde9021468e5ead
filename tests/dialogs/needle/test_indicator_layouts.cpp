// The heading, VOR, attitude and ADF indicator dialogs as a user first sees them: they fit
// a 1366x768 screen and show their texts whole (KAVIX_SCREENSHOTS=<folder> saves each as
// a PNG).
#include "../DialogTestKit.h"
#include "LayoutChecks.h"

namespace {

class IndicatorDialogLayouts : public UnitDialogFixture {};

TEST_F(IndicatorDialogLayouts, FitTheScreenWithTheirTextsWhole)
{
    struct Case {
        UnitDialog dialog;
        uint8_t type, model, version;
    };
    const Case cases[] = {
        {UnitDialog::ConfigDG, 105, 3, 2},
        {UnitDialog::ConfigGaugeVOR, 106, 1, 1},
        {UnitDialog::ConfigGaugeAI, 103, 1, 1},
        {UnitDialog::ConfigADF, 108, 1, 1},
    };
    for (const Case& k : cases) {
        ScriptedBoxes boxes;
        install(12, k.type, k.model, k.version);
        KForm* d = open(12, k.dialog);
        ASSERT_NE(d, nullptr);
        layout::expectWholeAndOnScreen(d, unitDialogName(k.dialog));
        Forms::destroyAll();
        resetTables();
        InitConstants();
    }
}

} // namespace
