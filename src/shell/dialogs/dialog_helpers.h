// Helpers shared by the dialogs: where a dialog opens and stays on the screen, the one
// remembered position per dialog class, and the texts of controls whose font lacks some of
// the characters they show.
#pragma once

#include <QPoint>
#include <cstdint>

class QLineEdit;
class QWidget;

// Centred horizontally over the main window, its top at a third of (main top + main bottom
// - dialog height); sizes are the windows' frames, divisions truncate toward zero. Without a
// main window, centred on the primary screen the same way.
void Dialog_DefaultPosition(const QWidget* window, QPoint* point);
// Moves the window there, shifted first so that it lies on the screen nearest the point:
// left of the screen's left edge it moves right, else past its right edge it moves left (the
// same vertically). The size and stacking order stay.
void Dialog_MoveOnScreen(QWidget* window, int32_t x, int32_t y);
// With store, the point becomes the saved point and the have flag 1; without, the saved
// point is copied out. Returns the have flag.
int32_t Dialog_ExchangeSavedPosition(bool store, QPoint* point, int32_t* have, QPoint* saved);
// Replaces every character that the face's font cannot show by its brace name ("{alpha}"),
// within the capacity (units, terminator included).
void Dialog_SubstituteMissingGlyphs(char16_t* text, int32_t capacity, const char16_t* face);
// The control's text (at most 256 units) rewritten so that its own font can show it.
void Dialog_ShowTextInControlFont(QWidget* control);
// The text-change handling of label edits: a symbol name closed by "}" (or opened by "{")
// becomes its symbol, the caret staying where the user was typing. Does nothing while it
// runs already, so that its own change is ignored.
void Dialog_ExpandSymbolNamesInEdit(QLineEdit* edit);
// Doubles every "&" of the window's text (at most 255 units are read and kept), so that a
// user's name shows its ampersands instead of underlining the next letter.
void Dialog_DoubleAmpersands(QWidget* window);
// A dialog has closed: when it was still the active window (nothing else took over, as a
// window manager would have done), the window it was opened over becomes active again, so
// that the widget that had the keyboard there (the sketch's view) takes the next key.
void Dialog_ActivateParentAfterClose(const QWidget* dialog);
