#pragma once

#include "iomodules/ui/frmStatusIOM.h"

class frmstatusIOM2 : public IomStatusWindow {
    Q_OBJECT
public:
    frmstatusIOM2();
};
