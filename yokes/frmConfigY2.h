#pragma once

#include "yokes/frmConfigY1.h"

class frmConfigY2 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY2();
};
