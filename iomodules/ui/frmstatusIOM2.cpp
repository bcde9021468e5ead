#include "iomodules/ui/frmstatusIOM2.h"

frmstatusIOM2::frmstatusIOM2() : IomStatusWindow(2)
{
    setObjectName(QStringLiteral("frmstatusIOM2"));
    setWindowTitle(QStringLiteral("Stand Alone IO Module #2. USB version "));
}
