#pragma once
// The needle an instrument dialog hands to the calibration editor. The dialogs set these
// before they open frmCalibrate; the editor writes CalPlate when it saves a new plate.
// T.CurrentGaugeID 0 stands for the stand-alone engine-cluster unit there.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

inline int16_t CalNeedle = 0;
inline QString CalFunctionName;
inline int16_t CalFunction = 0;
inline QString CalCategoryName;
inline int16_t CalSeqNr = 0;
inline int16_t CalPlate = 0;
// The dialog that handed the needle over (a KForm): the editor activates it again when
// it closes. Held as a QObject so the program state needs no widget.
inline QPointer<QObject> CalReturnDialog;

inline void resetCalHandover()
{
    CalNeedle = 0;
    CalFunctionName.clear();
    CalFunction = 0;
    CalCategoryName.clear();
    CalSeqNr = 0;
    CalPlate = 0;
    CalReturnDialog = nullptr;
}
