/*
 * Runs the colour dialog for the menu, the format bar and the script view, all of which end in
 * RunChooseColorDialog. The callers differ only in how they pick the starting colour. A registered
 * handler answers first; otherwise the menu's colours go into the dialog, it runs modally, and its
 * custom colours go back to the menu before the result is read.
 */
#include "port/dialogs/color_chooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QPointer>

#include "port/front_end/bar_state.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_state.h"
#include "porvane/os/os_front_end.h"
#include "sketch/sketch.h"

namespace {

constexpr OS_Color kBlack = 0x000000;

// The text colour a new text of the front sketch gets: the colour drawn in contrast to the
// background of its view.
OS_Color FrontSketchTextColor() {
  const ActiveSketch active(gFrontmostSketch);
  OS_DrawingWindow* window = nullptr;
  // Without a front sketch the test stops before the context is asked for, and black is the
  // answer.
  const OS_Color color = gFrontmostSketch && OS_GetActiveSketchContext(&window) && window ? window->contrastColor : kBlack;
  return color;
}

}  // namespace

int RunChooseColorDialog(QWidget* owner, OS_Color* color, OS_ColorPreviewProc preview, void* data) {
  if (const Port_ColorChooserHandler& handler = Port_State().colorChooser) return handler(color, preview, data) ? 1 : 0;
  // A chooser nobody can see is cancelled.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QGuiApplication::platformName() == QLatin1String("offscreen"))
    return 0;
  // The dialog runs its own event loop, in which the focused widget can be destroyed; the QPointer
  // then turns null and the focus is left alone.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  QColorDialog dialog(owner);
  Win_PrepareColorDialog(&dialog, *color);
  // Connected after the preparation, so setting the starting colour there does not reach the
  // preview.
  if (preview)
    QObject::connect(&dialog, &QColorDialog::currentColorChanged, &dialog,
                     [preview, data](const QColor& tried) { preview(Win_COLORREFFromQColor(tried), data); });
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // Colours added to the custom colours become the menu's, chosen or not.
  Win_TakeColorDialogCustomColors();
  if (chosen) *color = Win_COLORREFFromQColor(dialog.selectedColor());
  if (focus) focus->setFocus();
  return chosen ? 1 : 0;
}

void Win_PrepareColorDialog(QColorDialog* dialog, OS_Color color) {
  const OS_Color* menuColors = OS_GetColorMenuColors();
  // Qt keeps custom colours per process, not per dialog, so they are loaded before each run and
  // read back after it.
  for (int i = 0; i < kOSColorTableSize; ++i) QColorDialog::setCustomColor(i, Win_QColorFromCOLORREF(menuColors[i]));
  dialog->setOption(QColorDialog::DontUseNativeDialog, true);
  dialog->setWindowTitle(QStringLiteral("Color Picker"));
  dialog->setCurrentColor(Win_QColorFromCOLORREF(color));
}

void Win_TakeColorDialogCustomColors() {
  OS_Color custom[kOSColorTableSize];
  for (int i = 0; i < kOSColorTableSize; ++i) custom[i] = Win_COLORREFFromQColor(QColorDialog::customColor(i));
  Win_SetColorMenuColors(custom);
}

int ChooseColorFromBar(QWidget* owner, OS_Color* color) { return RunChooseColorDialog(owner, color); }

int ChooseTextColorFromMenu(QWidget* owner, OS_Color* color) {
  const Port_ColorMenuState menu = Port_GetColorMenuState();
  *color = menu.hasColor ? menu.color : FrontSketchTextColor();
  return RunChooseColorDialog(owner, color);
}

int ChooseOtherTextColor(QWidget* owner, const MFS_Style* style, OS_Color* color) {
  OS_Color styleColor = 0;
  *color = style && OS_GetStyleColor(style, &styleColor) ? styleColor : FrontSketchTextColor();
  return RunChooseColorDialog(owner, color);
}
