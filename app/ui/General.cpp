#include "app/General.h"

#include "app/ui/frmMain.h"
#include "platform/ui/Forms.h"

void Main()
{
    Forms::show<frmMain>();
}
