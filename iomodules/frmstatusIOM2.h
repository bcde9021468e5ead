#pragma once

#include "iomodules/frmStatusIOM.h"

class frmstatusIOM2 : public IomStatusWindow {
    Q_OBJECT
public:
    frmstatusIOM2();
};
