#include "iomodules/StateResets.h"

#include "devices/Devices.h"
#include "iomodules/EcClock.h"
#include "iomodules/EcLoop.h"
#include "iomodules/IomActions.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "platform/ResetRegistry.h"

namespace {

DeviceSteps moduleSteps(int module)
{
    DeviceSteps m;
    m.portNr = module == 1 ? &StoredTables::ComPortIOM1 : &StoredTables::ComPortIOM2;
    m.reader = iomReportReader();
    m.routedBusID = module * 1000;
    m.compose = [module](int busID, int command, double value) {
        return IomLinkOf(module).ComposeCmd(busID, command, value);
    };
    m.reset = [module] {
        IomLinkOf(module).reset();
        IomLoopOf(module).reset();
    };
    return m;
}

// False when the row or its function lies outside the tables.
template <typename Value>
bool withinTables(void (*action)(int row, Value), int row, Value value)
{
    try {
        action(row, value);
        return true;
    } catch (const IomSubscriptError&) {
        return false;
    }
}

} // namespace

void registerIoModuleDevices(DeviceOwner& owner)
{
    DeviceSteps ec;
    ec.portNr = &StoredTables::ComPortEC;
    ec.reader = ecReplyReader();
    ec.beforeOpen = [] {
        ECOutString = QByteArray(40, ' ');
        ECReplied = 0;
    };
    ec.reset = [] {
        ecClock().reset();
        ecLoop().reset();
        resetEngineClusterState();
    };
    owner.add(SerialDevice::EC, std::move(ec));
    owner.add(SerialDevice::IOM1, moduleSteps(1));
    owner.add(SerialDevice::IOM2, moduleSteps(2));
    owner.engineCluster.backlightLevel = [](uint8_t level) {
        ECBacklightLevel = level;
        ECBacklightCmd = 1;
    };
    owner.engineCluster.power = [](bool backlightOn, bool displaysOn) {
        ECBacklightOn = backlightOn ? 1 : 0;
        ECDisplaysOn = displaysOn ? 1 : 0;
    };
    owner.engineCluster.second = [] {
        if (ECRecalCountdown > 0)
            --ECRecalCountdown;
        // A requested recalibration (1) or one half sent (2) still has frames to go out.
        else if (ECRecalState != 1 && ECRecalState != 2)
            ECRecalState = 0;
    };
    owner.ioPoints.switchAction = [](int row, bool on) { return withinTables(IomSwitchAction, row, on); };
    owner.ioPoints.analogueAction = [](int row, int reading) { return withinTables(IomAnalogueAction, row, reading); };
}

void registerIoModuleResets(ResetRegistry& registry)
{
    registry.add("I/O module hand-over", ResetStage::State, resetIomHandOver);
}
