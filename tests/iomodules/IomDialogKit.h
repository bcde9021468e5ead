#pragma once
// The I/O module dialog opened as a user opens it: a bus module on the simulated bus, or
// stand-alone module 1 on a pseudo-terminal of its own (port 3), functions to bind.

#include "../dialogs/DialogTestKit.h"
#include "peers/IomModule.h"

#include "iomodules/ui/ConfigIOM.h"
#include "iomodules/IomLink.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmstatusIOM2.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/CommPort.h"
#include <QLineEdit>
#include <QPushButton>

class IomDialogFixture : public UnitDialogFixture {
protected:
    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        IomLinkOf(1).reset();
        IomLinkOf(2).reset();
        IomLoopOf(1).reset();
        IomLoopOf(2).reset();
        resetIomHandOver();
        ASSERT_TRUE(module.isValid());
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("2,\"%1\"\r\n3,\"%2\"\r\n").arg(bus.slavePath(), module.slavePath()).toLatin1());
    }
    void TearDown() override
    {
        Forms::destroyAll();
        IomLinkOf(1).reset();
        IomLinkOf(2).reset();
        IomLoopOf(1).reset();
        IomLoopOf(2).reset();
        resetIomHandOver();
        UnitDialogFixture::TearDown();
    }

    // Appends a point row and returns its number.
    static int addRow(int owner, int kind, int index, int function = 0, int seqNr = 1)
    {
        const int r = *appendIomRow();
        IomRow& row = T.IomTable[size_t(r)];
        row.IomOwner = int16_t(owner);
        row.IomKind = int16_t(kind);
        row.IomIndex = int16_t(index);
        row.IomFunction = int16_t(function);
        row.IomSeqNr = uint8_t(seqNr);
        return r;
    }

    // Bus module 12 opened from the unit list.
    ConfigIOM* openBus(int id = 12)
    {
        install(id, 10);
        clickUnit(id);
        return Forms::existing<ConfigIOM>();
    }
    // Stand-alone module 1 opened from its button in the configuration window.
    ConfigIOM* openStandAlone()
    {
        T.ComPortIOM1 = 3;
        FrmMainConfigure* w = configWindow();
        child<QPushButton>(w, "cmdGotoIOM")->click();
        return Forms::existing<ConfigIOM>();
    }

    static QColor back(QWidget* cell) { return cell->palette().color(QPalette::Window); }
    static QColor buttonBack(QPushButton* b) { return b->palette().color(QPalette::Button); }
    static QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

    IomModule module;
};
