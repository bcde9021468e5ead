#include "yokes/frmConfigY2.h"

#include "gaugebus/Serial.h"

frmConfigY2::frmConfigY2() : YokeWindow(SerialDevice::Yoke2, 2)
{
    setObjectName(QStringLiteral("frmConfigY2"));
}
