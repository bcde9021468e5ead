#pragma once
// Radio and avionics dialogs opened from the configuration window, with the system's
// number format pinned, and replies served by the simulated units.

#include "../DialogTestKit.h"

#include "dialogs/UnitDialogRow.h"
#include "dialogs/radio/RadioWords.h"
#include "platform/Num.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <map>

class RadioDialogFixture : public UnitDialogFixture {
public:
    static constexpr int Id = 3;
    using Frames = QList<std::pair<int, int>>;

    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        previousLocale_ = systemNumberLocale();
        setSystemNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Sanitized test processes share the machine: a reply gets more time.
        ReplyWaitMs = 3000;
    }
    void TearDown() override
    {
        ReplyWaitMs = 400;
        setSystemNumberLocale(previousLocale_);
        UnitDialogFixture::TearDown();
    }

    // Installs the unit at Id with the record fields given, opens its dialog and forgets
    // what the opening sent.
    KForm* openRadio(UnitDialog dialog, uint8_t type, uint8_t model, uint8_t version,
                     const std::function<void(GaugeEntry&)>& record = {})
    {
        install(Id, type, model, version);
        if (record)
            record(T.GaugeRecord[Id]);
        clickUnit(Id);
        which = dialog;
        dlg = existingUnitDialog(dialog);
        EXPECT_NE(dlg, nullptr);
        drain();
        bus.clearFrames();
        return dlg;
    }

    template <class W>
    W* c(const char* name)
    {
        return findControl<W>(dlg, name);
    }
    void click(const char* name) { c<QAbstractButton>(name)->click(); }
    void type(const char* box, const QString& text) { c<QLineEdit>(box)->setText(text); }
    QString text(const char* box) { return c<QLineEdit>(box)->text(); }
    QPushButton* applyButton() { return c<QPushButton>(unitDialogRow(which)->applyName); }

    // Frames of commands (no set-ID) to one ID, in order.
    Frames commandsTo(int id) const
    {
        Frames l;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::Command && f.id == id)
                l.append({f.command, f.value});
        return l;
    }
    // Bytes 4..24 of a reply from positions and codes.
    static QByteArray payload(std::initializer_list<std::pair<int, int>> codes)
    {
        QByteArray p(21, '\0');
        for (const auto& [position, code] : codes)
            p[position - 4] = char(code);
        return p;
    }

    KForm* dlg = nullptr;
    UnitDialog which = UnitDialog::frmConfigUnknown;

private:
    QLocale previousLocale_;
};
