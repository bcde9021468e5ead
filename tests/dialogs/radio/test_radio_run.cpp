// What the generic radio's Apply stores is what the run loop reads: after Apply, Run,
// and the simulated radio's frequencies reach the simulated X-Plane.
#include "RadioTestKit.h"

#include "gaugebus/RunTestKit.h"
#include "gaugebus/ui/frmStatus.h"

#include <QtEndian>
#include <cstring>

namespace {

class RadioRun : public RadioDialogFixture {
protected:
    void TearDown() override
    {
        Forms::destroyAll();
        CloseUDP();
        runkit::resetAll();
        RadioDialogFixture::TearDown();
    }
    // The value a DATA datagram carries at (group, value number); none for other datagrams.
    static std::optional<float> dataValue(const QByteArray& d, int group, int valueNr)
    {
        if (d.size() != 41 || !d.startsWith("DATA") || uint8_t(d[5]) != group)
            return std::nullopt;
        float v = 0;
        const quint32 bits = qFromLittleEndian<quint32>(d.constData() + 9 + 4 * valueNr);
        std::memcpy(&v, &bits, sizeof v);
        return v == -999.0f ? std::nullopt : std::optional<float>(v);
    }
    bool reached(int group, int valueNr, float value)
    {
        return waitFor(
            [&] {
                for (const auto& d : xp->datagrams())
                    if (dataValue(d.bytes, group, valueNr) == value)
                        return true;
                return false;
            });
    }
    static void defineFrequency(int fn, int valueNr)
    {
        FunctionEntry& f = T.FunctionTable[size_t(fn)];
        f.FunctionDataType = 4;
        f.FunctionXPIndex1 = 96;
        f.FunctionXPValue1 = uint8_t(valueNr);
        f.FunctionMinimum = -100000;
        f.FunctionMaximum = 100000;
    }
};

TEST_F(RadioRun, StandbyTransferStoredByApplyDrivesTheRunLoopsFrequencyWrites)
{
    runkit::defineAllFunctions(7);
    defineFrequency(20, 1);   // COMM 1 active
    defineFrequency(21, 3);   // COMM 1 standby
    T.LightsMode = 2;
    T.XferInterval = 10;
    ScriptedBoxes boxes;
    ASSERT_NE(openRadio(UnitDialog::ConfigVHFRadio, 110, 0, 4), nullptr);
    c<QCheckBox>("CheckSendStandby")->setChecked(true);
    applyButton()->click();
    drain();
    ASSERT_EQ(T.GaugeRecord[Id].GaugePlate2, 1);

    // 118,000 active and 121,500 standby, as the unit reports them, with the markers the
    // run loop checks.
    bus.unit(Id).payloads = {payload({{4, 0}, {6, 'A'}, {7, 0x46}, {8, 0x50}, {9, 'S'}, {10, 0x53}, {11, 0xFC}})};
    xp->clear();
    frmStatus* run = Forms::show<frmStatus>();
    run->cmdRun_Click();
    EXPECT_TRUE(reached(96, 1, 11800.0f));
    EXPECT_TRUE(reached(96, 3, 12150.0f));
    run->cmdStop_Click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
