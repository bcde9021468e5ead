#pragma once
// The stand-alone devices beside the gauge bus, as the run window drives them: the
// engine-cluster unit, I/O modules 1 and 2 and the yokes. The run window loads, runs,
// stops and closes their windows in this order.

#include <span>

struct DeviceWindow {
    enum Id { EngineCluster, Module1, Module2, Yokes };

    const char* showButton;   // the run window's button that shows it
    bool (*configured)();     // a serial port is set for it
    void (*openPorts)();      // its simulator ports
    void (*run)();
    void (*stop)();
    void (*show)();
    void (*loadHidden)();     // loaded, shown and hidden at once
    void (*unload)();
};

std::span<const DeviceWindow> deviceWindows();
const DeviceWindow& deviceWindow(DeviceWindow::Id id);

// The configured devices' simulator ports, the yokes' first: the port list numbers
// them in this order.
void openDevicePorts();
void runDevices();
void stopDevices();
void unloadDevices();
