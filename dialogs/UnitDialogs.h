#pragma once
// Opens the dialog of a unit: loads it (its opening runs when it was not loaded), calls
// its initializer where it has one, shows it modeless and activates it. An open dialog is
// only brought up again, after its initializer ran once more.

#include "configui/UnitDispatch.h"

class KForm;

// The dialog; nullptr for a dialog that does not exist yet.
KForm* openUnitDialog(UnitDialog dialog);
// Whether the dialog exists.
bool hasUnitDialog(UnitDialog dialog);
// The dialog's window when it was ever created; never creates it.
KForm* existingUnitDialog(UnitDialog dialog);
