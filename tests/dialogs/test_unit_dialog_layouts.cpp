// Every unit dialog as a user sees it, opened from the unit list for a type it serves, with
// the frames its models and versions can show made visible: it fits a 1366x768 screen and
// every text in a box, label, list or button shows whole (KAVIX_SCREENSHOTS=<folder> saves
// each as a PNG).
#include "DialogTestKit.h"
#include "LayoutChecks.h"

#include "config/UnitTypes.h"
#include "dialogs/UnitDialogRow.h"

#include <QRadioButton>
#include <tuple>

namespace {

class UnitDialogLayouts : public UnitDialogFixture {};

// The unit type with the longest name among those whose units open this dialog, and
// whether the dialog is its variant.
std::optional<std::pair<const UnitTypeInfo*, bool>> typeFor(UnitDialog d)
{
    std::optional<std::pair<const UnitTypeInfo*, bool>> best;
    for (const UnitTypeInfo& t : UnitTypes) {
        const bool variant = t.variant != UnitTypeInfo::None && t.variantDialog == d;
        if (t.dialog != d && !variant)
            continue;
        if (!best || qstrlen(t.name) > qstrlen(best->first->name))
            best = std::make_pair(&t, variant);
    }
    return best;
}

TEST_F(UnitDialogLayouts, EveryDialogShowsItsTextsWhole)
{
    defineGaugeFunction(60, 1, 4, QStringLiteral("Engine RPM left"));
    definePlates({{1, QStringLiteral("Cessna 172 RPM")}, {1, QStringLiteral("Piper PA28 RPM")}});
    for (const UnitDialogRow& row : unitDialogRows()) {
        SCOPED_TRACE(qPrintable(unitDialogName(row.dialog)));
        const auto type = typeFor(row.dialog);
        ASSERT_TRUE(type.has_value());
        const UnitTypeInfo& t = *type->first;
        // Late models and versions show the most: backlight and light-mode frames.
        uint8_t model = 3, version = 5;
        if (t.variant == UnitTypeInfo::Version)
            version = type->second ? t.variantValue : uint8_t(t.variantValue - 1);
        if (t.variant == UnitTypeInfo::Model)
            model = type->second ? t.variantValue : uint8_t(t.variantValue + 1);
        ScriptedBoxes boxes;
        install(12, uint8_t(t.type), model, version);
        // Needle 1 bound, for the dialogs that show a binding.
        GaugeEntry& g = T.GaugeRecord[12];
        std::tie(g.GaugeClass1, g.GaugeFunction1, g.GaugeSeqNr1, g.GaugePlate1) =
            std::make_tuple(uint8_t(1), int16_t(60), uint8_t(1), int16_t(1));
        KForm* d = open(12, row.dialog);
        ASSERT_NE(d, nullptr);
        // The DME frames of the magnetic indicators show once the unit has DME.
        if (auto* dme = d->findChild<QRadioButton*>(QStringLiteral("OptionHasDME")))
            dme->click();
        layout::expectWholeAndOnScreen(d, unitDialogName(row.dialog));
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
    // A type no dialog serves.
    ScriptedBoxes boxes;
    install(12, 141);
    KForm* d = open(12, UnitDialog::frmConfigUnknown);
    ASSERT_NE(d, nullptr);
    layout::expectWholeAndOnScreen(d, QStringLiteral("frmConfigUnknown"));
}

} // namespace
