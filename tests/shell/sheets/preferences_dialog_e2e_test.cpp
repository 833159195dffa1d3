// The Preferences sheet under a real X server, on its Color page: the colour buttons are
// drawn in the sketch's colours with their frames, the tabs and the buttons of the sheet are
// there, and the picture is saved (DRAFTON_SCREENSHOT names it) so that it can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "books/prefs.h"
#include "dialogs/preferences_dialog.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "shell/sheets/preferences_dialog.h"
#include "sketch/sketch.h"
#include "support/sketch_fixture.h"

// Checks the look of the Preferences sheet by opening it twice, first with the command's argument
// 0 and then with 2, and reading pixels from a picture of the whole sheet. The command does not
// return while the sheet is open, so the work is done in zero timers started beforehand, which
// fire inside the sheet's own event loop. Each timer ends by rejecting the sheet, which lets the
// command return, and a flag proves that the timer ran to its end. Pictures of the pages are saved
// along the way for a person to look at.
const char* Test_PrivateFolder();

namespace {

class PrefDlgE2E : public SketchTest {};

TEST_F(PrefDlgE2E, TheColorPageDrawsTheSketchColours) {
  Sketch_RegisterFrontmost();
  // Looked up before PrefDlg_Register, so that the maker found here can be put back once the sheet
  // has closed.
  const Win_DialogMaker plain = Win_FindDialogMaker(5);
  PrefDlg_Register();
  QWidget main;
  main.setWindowTitle(QStringLiteral("Drafton"));
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);

  // The low byte is red and the third is blue, so 0x00C000 is green 192, the QColor(0, 192, 0)
  // expected below.
  sketch->header.prefs.colors[kColorSlot_Points] = 0x0000FF;   // red
  sketch->header.prefs.colors[kColorSlot_Circles] = 0x00C000;  // green
  sketch->header.prefs.randomInteriors = 0;
  const char* env = std::getenv("DRAFTON_SCREENSHOT");
  // A variable that is set but empty counts as unset.
  const std::string path = env && *env ? env : std::string(Test_PrivateFolder()) + "/preferences-color.png";
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* sheet = dynamic_cast<CPrefDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(sheet->SetActivePage(1));
    FGXPropPage* color = sheet->GetActivePage();
    QCoreApplication::processEvents();
    const QImage picture = sheet->grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    // Maps the button's middle into the sheet, since the picture is of the sheet and not of the
    // page. Widget positions serve as picture pixels, which holds at a device pixel ratio of 1.
    const auto centre = [&](int32_t id) {
      QWidget* button = color->controlById(id);
      return QColor(picture.pixel(button->mapTo(sheet, button->rect().center())));
    };
    EXPECT_EQ(centre(1008), QColor(255, 0, 0));
    EXPECT_EQ(centre(1010), QColor(0, 192, 0));
    QWidget* points = color->controlById(1008);
    // Column 0 at half height lies on the button's left frame, clear of the colour inside it.
    EXPECT_EQ(QColor(picture.pixel(points->mapTo(sheet, QPoint(0, points->height() / 2)))), QColor(Qt::black));
    EXPECT_EQ(sheet->TabControl()->count(), 4);
    // The other pages are saved beside it, each named after its tab.
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
      // Page 1 is already saved under the plain path.
      if (i == 1 || !sheet->SetActivePage(i)) continue;
      QCoreApplication::processEvents();
      std::string other = path;
      // The title goes before the last dot: "preferences-color.png" and a tab "Text" give
      // "preferences-color-Text.png". Without a dot it goes at the end.
      other.insert(other.rfind('.') == std::string::npos ? other.size() : other.rfind('.'),
                   "-" + sheet->GetPage(i)->Title().toStdString());
      EXPECT_TRUE(sheet->grab().toImage().save(QString::fromStdString(other)));
    }
    shown = true;
    sheet->reject();
  });
  UIC_Preferences_actionProc(0);
  EXPECT_TRUE(shown);
  Win_RegisterDialogMaker(5, plain);

  // The advanced sheet's pages are saved too.
  const Win_DialogMaker advanced = Win_FindDialogMaker(22);
  PrefDlg_Register();
  shown = false;
  QTimer::singleShot(0, [&] {
    auto* sheet = dynamic_cast<CPrefDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->GetPageCount(), 3);
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
      if (!sheet->SetActivePage(i)) continue;
      QCoreApplication::processEvents();
      std::string other = path;
      other.insert(other.rfind('.') == std::string::npos ? other.size() : other.rfind('.'),
                   "-" + sheet->GetPage(i)->Title().toStdString());
      EXPECT_TRUE(sheet->grab().toImage().save(QString::fromStdString(other)));
    }
    // The System page's colour menu editor, saved beside the pages.
    QTimer::singleShot(0, [&] {
      // Runs inside the editor's event loop, which the click below starts. Handling events between
      // starting this timer and that click would fire it too early, with the sheet still the
      // active modal widget.
      QWidget* editor = QApplication::activeModalWidget();
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
      QCoreApplication::processEvents();
      std::string other = path;
      other.insert(other.rfind('.') == std::string::npos ? other.size() : other.rfind('.'), "-ColorMenu");
      EXPECT_TRUE(editor->grab().toImage().save(QString::fromStdString(other)));
      // Ends the editor's loop, so that the mouse click that opened it returns.
      static_cast<QDialog*>(editor)->reject();
    });
    ASSERT_TRUE(sheet->SetActivePage(2));
    QWidget* edit = sheet->GetActivePage()->controlById(kPrefID_EditColorMenu);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    shown = true;
    sheet->reject();
  });
  UIC_Preferences_actionProc(2);
  EXPECT_TRUE(shown);
  Win_RegisterDialogMaker(22, advanced);
}

}  // namespace
