// The real file dialog of the prompts, driven as a user would: names typed into its box,
// the type switched in its list, Enter and its button pressed. An Open completes a bare
// name with the type's extensions in order and says when nothing matches; the extension
// follows the type; replacing a file is asked; and the path and save kind reach the
// document.
#include <gtest/gtest.h>

#include <QTreeView>
#include <QHeaderView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "shell/documents/fgx_doc.h"
#include "shell/documents/doc_template.h"
#include "shell/documents/fgx_file_dialog.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

QString Folder() { return QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/dialog"); }

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

std::vector<std::u16string> Messages() {
  std::vector<std::u16string> out;
  for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes()) out.push_back(box.message);
  return out;
}

class FileDialogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder() + "/web");
    for (const char* name : {"circle.fgx", "circle.fg4", "square.fg4", "kept.fgx"}) Touch(Folder() + "/" + name);
    const std::u16string folder = (Folder() + "/").toStdU16String();
    std::copy(folder.begin(), folder.end(), gLastDocumentFolder);
    gLastDocumentFolder[folder.size()] = 0;
    const std::u16string web = (Folder() + "/web/").toStdU16String();
    std::copy(web.begin(), web.end(), gLastWebExportFolder);
    gLastWebExportFolder[web.size()] = 0;
    docs = std::make_unique<CFGXDocTemplate>();
    doc = docs->OpenDocumentFile(QString(), true);
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    docs.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Win_SetMainWindow(previousMain);
    gLastDocumentFolder[0] = 0;
    gLastWebExportFolder[0] = 0;
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }

  // Runs the prompt; the user's part is played once the dialog shows. A dialog the part
  // leaves open is cancelled, and the test fails.
  bool Prompt(bool open, QString& name, const std::function<void(CFgxFileDialog&)>& user,
              QStringList* chosen = nullptr) {
    QTimer::singleShot(0, [user] {
      CFgxFileDialog* dialog = nullptr;
      (void)QTest::qWaitFor([&dialog] {
        dialog = qobject_cast<CFgxFileDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr && dialog->isVisible();
      });
      if (!dialog) {
        ADD_FAILURE() << "no file dialog came up";
        return;
      }
      user(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        dialog->reject();
      }
    });
    return CFgxDocManager::DoPromptFileName(name, open ? kIDS_OpenTitle : kIDS_SaveAsTitle, open, docs.get(), doc,
                                            chosen);
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  std::unique_ptr<CFGXDocTemplate> docs;
  CFGXAppDoc* doc = nullptr;
};

// Types the name into the box (replacing what it holds) and presses Enter there.
void TypeAndEnter(CFgxFileDialog& dialog, const QString& name) {
  QLineEdit* box = dialog.FileNameBox();
  ASSERT_NE(box, nullptr);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, name);
  QTest::keyClick(box, Qt::Key_Return);
}

// Moves the type list by steps (down when positive), as the arrow keys do.
void SwitchType(CFgxFileDialog& dialog, int steps) {
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  types->setFocus();
  for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(types, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

TEST_F(FileDialogTest, AnOpenCompletesABareNameWithTheTypesExtensionsInOrder) {
  struct Case {
    const char* typed;
    const char* opened;
  };
  const Case cases[] = {{"circle", "circle.fgx"}, {"square", "square.fg4"}, {"circle.fg4", "circle.fg4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QString name;
    QStringList chosen;
    ASSERT_TRUE(Prompt(true, name, [&](CFgxFileDialog& dialog) { TypeAndEnter(dialog, c.typed); }, &chosen));
    EXPECT_EQ(chosen, QStringList{Folder() + "/" + c.opened});
    EXPECT_EQ(name, Folder() + "/" + c.opened);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(FileDialogTest, ANameThatNamesNoFileIsSaidToBeMissingAndTheNextTryCompletesAgain) {
  QString name;
  ASSERT_TRUE(Prompt(true, name, [](CFgxFileDialog& dialog) {
    // The button stays usable for a bare name, which may yet complete.
    QTest::keyClicks(dialog.FileNameBox(), "nothing");
    QCoreApplication::processEvents();
    ASSERT_NE(dialog.AcceptButton(), nullptr);
    EXPECT_TRUE(dialog.AcceptButton()->isEnabled());
    QTest::mouseClick(dialog.AcceptButton(), Qt::LeftButton);
    std::vector<std::u16string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(QString::fromStdU16String(said[0]).contains("nothing\nThe file does not exist."));
    EXPECT_TRUE(dialog.isVisible());

    // With an extension nothing is completed either.
    TypeAndEnter(dialog, "square.fgx");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(dialog.isVisible());

    // "All Files" completes nothing.
    SwitchType(dialog, 1);
    EXPECT_EQ(dialog.SelectedType(), 1);
    TypeAndEnter(dialog, "circle");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(dialog.isVisible());

    SwitchType(dialog, -1);
    TypeAndEnter(dialog, "circle");
  }));
  EXPECT_EQ(name, Folder() + "/circle.fgx");
}

TEST_F(FileDialogTest, TheExtensionFollowsTheTypeAndTheChosenPathAndKindReachTheDocument) {
  QString name = QStringLiteral("proposed.fgx");
  ASSERT_TRUE(Prompt(false, name, [](CFgxFileDialog& dialog) {
    QLineEdit* box = dialog.FileNameBox();
    EXPECT_EQ(box->text(), QStringLiteral("proposed.fgx"));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "drawing.fgx");
    SwitchType(dialog, 2);
    EXPECT_EQ(box->text(), QStringLiteral("drawing.svg"));
    SwitchType(dialog, -2);
    EXPECT_EQ(box->text(), QStringLiteral("drawing.fgx"));
    SwitchType(dialog, 2);
    EXPECT_EQ(box->text(), QStringLiteral("drawing.svg"));
    QTest::mouseClick(dialog.AcceptButton(), Qt::LeftButton);
  }));
  EXPECT_EQ(name, Folder() + "/drawing.svg");
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Picture);

  // A bare name takes the extension of the type chosen.
  ASSERT_TRUE(Prompt(false, name, [](CFgxFileDialog& dialog) {
    SwitchType(dialog, 1);
    TypeAndEnter(dialog, "old");
  }));
  EXPECT_EQ(name, Folder() + "/old.fgx");
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Compatibility);

  // The web prompt starts where the last page went.
  doc->m_saveKind = kSaveKind_WebPage;
  name = QStringLiteral("page.fgx");
  ASSERT_TRUE(Prompt(false, name, [](CFgxFileDialog& dialog) {
    EXPECT_EQ(dialog.directory().absolutePath(), Folder() + "/web");
    EXPECT_EQ(dialog.FileNameBox()->text(), QStringLiteral("page.html"));
    SwitchType(dialog, 1);
    EXPECT_EQ(dialog.FileNameBox()->text(), QStringLiteral("page.json"));
    QTest::keyClick(dialog.FileNameBox(), Qt::Key_Return);
  }));
  EXPECT_EQ(name, Folder() + "/web/page.json");
  EXPECT_EQ(doc->m_saveKind, kSaveKind_ConstructionSpec);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FileDialogTest, ReplacingAFileIsAskedAndNoKeepsTheDialogOpen) {
  QString name;
  ASSERT_TRUE(Prompt(false, name, [](CFgxFileDialog& dialog) {
    TestReports_SetMessageBoxAnswer(0);
    TypeAndEnter(dialog, "kept");
    std::vector<std::u16string> asked = Messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"kept.fgx already exists.\nDo you want to replace it?");
    EXPECT_TRUE(dialog.isVisible());
    TestReports_SetMessageBoxAnswer(1);
    QTest::keyClick(dialog.FileNameBox(), Qt::Key_Return);
    EXPECT_EQ(Messages().size(), 1u);
  }));
  EXPECT_EQ(name, Folder() + "/kept.fgx");
  EXPECT_EQ(doc->m_saveKind, kSaveKind_Book);
}

TEST_F(FileDialogTest, WithoutAVisibleMainWindowThePromptIsCancelledUnseen) {
  main.hide();
  QString name = QStringLiteral("shape.fgx");
  EXPECT_FALSE(CFgxDocManager::DoPromptFileName(name, kIDS_SaveAsTitle, false, docs.get(), doc));
  EXPECT_EQ(name, QStringLiteral("shape.fgx"));
}

// The dialog opens wide enough that its detail list shows every column whole, the date a
// file was changed included.
TEST_F(FileDialogTest, EveryColumnOfTheListShowsWholeAtTheOpeningSize) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "save");
    QString name;
    bool checked = false;
    Prompt(open, name, [&checked](CFgxFileDialog& dialog) {
      auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(list->isVisible()) << "the detail list is shown";
      // The folder's files are listed a moment after the dialog shows.
      EXPECT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 2; }));
      QTest::qWait(50);
      const QHeaderView* header = list->header();
      int shown = 0;
      for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        ++shown;
        const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i), list->viewport()->width())
            << title.toStdString() << " ends inside the list";
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        EXPECT_GE(header->sectionSize(i), static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(i)) << title.toStdString() << ": its entries whole";
      }
      EXPECT_EQ(shown, 4) << "name, size, type and date";
      checked = true;
      dialog.reject();
    });
    EXPECT_TRUE(checked);
  }
}

}  // namespace
