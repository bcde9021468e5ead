// The needle-and-display, trim wheel and dual-needle dialogs as a user first sees them:
// they fit a 1366x768 screen and show their texts whole (KAVIX_SCREENSHOTS=<folder> saves
// each as a PNG).
#include "../DialogTestKit.h"
#include "LayoutChecks.h"

namespace {

class NeedleDialogLayouts : public UnitDialogFixture {};

TEST_F(NeedleDialogLayouts, FitTheScreenWithTheirTextsWhole)
{
    struct Case {
        UnitDialog dialog;
        uint8_t type, model;
    };
    const Case cases[] = {
        {UnitDialog::ConfigGaugeSD, 2, 3},
        {UnitDialog::ConfigMTW, 140, 1},
        {UnitDialog::ConfigGaugeDN, 3, 1},
    };
    defineGaugeFunction(60, 1, 4, QStringLiteral("Engine RPM left"));
    defineGaugeFunction(61, 2, 4, QStringLiteral("Flaps position"));
    definePlates({{1, QStringLiteral("Cessna 172 RPM")}, {2, QStringLiteral("Flaps 40 degrees")}});
    for (const Case& k : cases) {
        ScriptedBoxes boxes;
        install(12, k.type, k.model);
        GaugeEntry& g = T.GaugeRecord[12];
        g.GaugeClass1 = 1;
        g.GaugeFunction1 = k.dialog == UnitDialog::ConfigMTW ? 17 : 60;
        g.GaugeSeqNr1 = 1;
        g.GaugeClass2 = 2;
        g.GaugeFunction2 = 61;
        g.GaugePlate2 = 1;
        KForm* d = open(12, k.dialog);
        ASSERT_NE(d, nullptr);
        layout::expectWholeAndOnScreen(d, unitDialogName(k.dialog));
        Forms::destroyAll();
    }
}

} // namespace
