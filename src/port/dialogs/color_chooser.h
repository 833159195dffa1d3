// The colour chooser of the main frame, the format bar and the script view: a non-native
// colour dialog whose sixteen custom colours are the colour menu's, so that colours added
// in the dialog become swatches of the colour menus. A test's chooser handler answers in
// its place (Port_SetColorChooserHandler).
#pragma once

#include "porvane/os/os_colors.h"
#include "porvane/os/os_dialogs.h"

class QWidget;
struct MFS_Style;

// Runs the chooser over the owner starting from *color (a 0x00BBGGRR word); 1 with the
// chosen colour in *color when the user confirmed, else 0 and *color unchanged. The
// preview, when given, hears each colour tried.
int RunChooseColorDialog(QWidget* owner, OS_Color* color, OS_ColorPreviewProc preview = nullptr,
                         void* data = nullptr);
// The same for the format bar's and the script view's colour buttons.
int ChooseColorFromBar(QWidget* owner, OS_Color* color);
// Starts from the colour the colour menu last showed, else the front sketch's default text
// colour.
int ChooseTextColorFromMenu(QWidget* owner, OS_Color* color);
// Starts from the style's colour when it has one, else the front sketch's default text
// colour.
int ChooseOtherTextColor(QWidget* owner, const MFS_Style* style, OS_Color* color);

// The dialog shows the colour menu's colours as its custom colours and starts from the
// colour; afterwards its custom colours become the colour menu's.
class QColorDialog;
void Win_PrepareColorDialog(QColorDialog* dialog, OS_Color color);
void Win_TakeColorDialogCustomColors();
// The colour menu's sixteen colours become these.
void Win_SetColorMenuColors(const OS_Color colors[kOSColorTableSize]);
