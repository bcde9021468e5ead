#include "app/General.h"

#include "app/frmMain.h"
#include "platform/Forms.h"

void Main()
{
    Forms::show<frmMain>();
}
