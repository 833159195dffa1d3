// The colour commands: a colour for the selected objects (from the Color menu's swatches or
// the chooser), "Other..." with its live preview in the chooser, and colorizing objects by
// measured values.
#pragma once

#include <cstdint>

#include "porvane/os/os_colors.h"

// Gives every colourable selected object of the current sketch the colour; text objects
// (text types 1 and 2) also take it in their text style, and an object's replaceable
// picture is recoloured. Unless keepDefaults is set, and while the sketch's update-colours
// preference is on, each object's colour slot takes the colour as the sketch's default.
// Nothing without a current sketch.
void Color_ApplyColorToSelection(OS_Color color, int32_t keepDefaults);

// Action procedures of the command table, each run with the argument its appearance chose.
// Other colour: argument 1 (Shift, or a notation session) keeps the default colours. Needs a
// selection or a notation session in the front sketch (fatal otherwise). A cancelled chooser
// leaves every colour as it was; the choice records no undo step.
void UIC_OtherColor_actionProc(int32_t argument);
// Colorize (argument 0 with one selected measurement, 1 with three): the dialog of the
// measurement count, then one colorized image of each selected pre-image as one step, its
// parents the pre-image and the measurements in selection order. The dialog's settings are
// kept for the next run. A cancelled dialog or an empty range makes nothing.
void UIC_ColorizeObject_actionProc(int32_t argument);
