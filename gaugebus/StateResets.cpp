#include "gaugebus/StateResets.h"

#include "devices/Devices.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/BusClock.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "platform/CommPort.h"
#include "platform/ResetRegistry.h"

void registerGaugeBusDevices(DeviceOwner& owner)
{
    DeviceSteps bus;
    bus.portNr = &StoredTables::ComPortBus;
    bus.reader = BlockReader::byLength(GaugeFrames::ReplyBlockLen, checkReplyBlock);
    LinkOf(SerialDevice::Bus).setProtocol(busFrameProtocol());
    bus.beforeOpen = [] {
        // A frame still waiting for the sender must survive the reset.
        if (SendPending == 0)
            OutString = QByteArray(40, ' ');
    };
    bus.afterOpen = [](SerialLink& link, const std::function<void(const QString&)>& failed) {
        // A failing carrier test falls through into the warning, as it always did.
        bool warn = true;
        try {
            warn = link.port().CDHolding();
        } catch (const std::exception& e) {
            failed(QString::fromLocal8Bit(e.what()));
        }
        if (warn)
            link.tellFailure(NoPowerMessage);
    };
    bus.reset = [] {
        busClock().reset();
        resetBusState();
    };
    owner.add(SerialDevice::Bus, std::move(bus));
    owner.gaugeBus.airspeed = [] { return runTables.SimAirspeed; };
    owner.gaugeBus.altitude = [] { return runTables.SimAltitude; };
    owner.gaugeBus.trimWheel = [](int wheel, int bit, bool pressed) {
        int16_t& word = wheel == 2 ? runTables.TrimWheelRequest2 : runTables.TrimWheelRequest1;
        word = int16_t(pressed ? word | bit : word & (15 - bit));
    };
}

void registerGaugeBusResets(ResetRegistry& registry)
{
    registry.add("run tables", ResetStage::State, resetRunTables);
    registry.add("reply decoder", ResetStage::State, resetReplyState);
    registry.add("unit outputs", ResetStage::State, resetOutputState);
    registry.add("run display", ResetStage::State, [] { runDisplay = RunDisplay{}; });
}
