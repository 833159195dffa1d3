// The exchange of one control entry of a dialog contents record with the control that shows
// it, in either direction, with the entry's enabled and visible flags. It is the one place
// where typed numbers are checked: a refused number is told to the user, the entry keeps
// its last good value and the exchange fails on that control.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"

class QWidget;
struct DataExchange;

// Fills the control of the id in the window (a dialog or a page) from the entry
// (toControl), or reads it into the entry. valueRequired makes an empty number field an
// error. True, doing nothing, for the id 0, an id the window does not have, and, when
// reading, a disabled control (a radio group: all its buttons disabled). False when a typed
// value was refused.
bool Dialog_ExchangeControl(QWidget* window, int32_t id, DlgControl* entry, bool toControl, bool valueRequired,
                            DataExchange& dx);
