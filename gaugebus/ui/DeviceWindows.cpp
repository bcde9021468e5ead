#include "gaugebus/ui/DeviceWindows.h"

#include "config/Tables.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmstatusIOM2.h"
#include "platform/ui/Forms.h"
#include "yokes/ui/frmStatusFFB.h"

#include <array>

namespace {

template <class W>
void runOf()
{
    Forms::get<W>()->cmdRun_Click();
}

template <class W>
void stopOf()
{
    Forms::get<W>()->cmdStop_Click();
}

template <class W>
void openOf()
{
    Forms::get<W>()->OpenPorts();
}

template <class W>
void showOf()
{
    Forms::show<W>();
}

template <class W>
void loadHiddenOf()
{
    Forms::show<W>()->setVisible(false);
}

template <class W>
void unloadOf()
{
    Forms::unload<W>();
}

template <class W>
constexpr DeviceWindow deviceOf(const char* showButton, bool (*configured)(), void (*openPorts)() = openOf<W>)
{
    return {showButton, configured, openPorts, runOf<W>, stopOf<W>, showOf<W>, loadHiddenOf<W>, unloadOf<W>};
}

void openYokePorts() { Forms::get<frmStatusFFB>()->OpenPortsFFB(); }

const std::array<DeviceWindow, 4> Devices = {
    deviceOf<frmStatusEC>("cmdShowECStatus", [] { return T.ComPortEC > 0; }, openOf<frmStatusEC>),
    deviceOf<frmStatusIOM>("cmdShowIOM", [] { return T.ComPortIOM1 > 0; }),
    deviceOf<frmstatusIOM2>("cmdShowIOM2", [] { return T.ComPortIOM2 > 0; }),
    deviceOf<frmStatusFFB>("cmdShowYokes", [] { return T.ComPortYoke1 > 0 || T.ComPortYoke2 > 0; }, openYokePorts),
};

template <class F>
void forConfigured(F f)
{
    for (const DeviceWindow& d : Devices)
        if (d.configured())
            f(d);
}

} // namespace

std::span<const DeviceWindow> deviceWindows() { return Devices; }

const DeviceWindow& deviceWindow(DeviceWindow::Id id) { return Devices[size_t(id)]; }

void openDevicePorts()
{
    const DeviceWindow& yokes = deviceWindow(DeviceWindow::Yokes);
    if (yokes.configured())
        yokes.openPorts();
    forConfigured([&](const DeviceWindow& d) {
        if (&d != &yokes)
            d.openPorts();
    });
}

void runDevices()
{
    forConfigured([](const DeviceWindow& d) { d.run(); });
}

void stopDevices()
{
    forConfigured([](const DeviceWindow& d) { d.stop(); });
}

void unloadDevices()
{
    for (const DeviceWindow& d : Devices)
        d.unload();
}
