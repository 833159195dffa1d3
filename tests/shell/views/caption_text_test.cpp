// Captions in the running program, driven as a person drives them: a caption typed with the
// text tool that shows a segment's length live, followed through a drag of the segment and
// a change of units; the text palette shown and hidden from its menu item; the notation
// palette coming with a new caption; a fraction typed with keys alone, and an exponent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stream.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/bars/format_bar.h"
#include "shell/views/main_frame.h"
#include "shell/bars/mfs_edit_bar.h"
#include "shell/sheets/preferences_dialog.h"
#include "port/text/port_mfs_backend.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_glim.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_update.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"

namespace {

// Calls the act with the modal window once one is open (within kWindowWaitMs).
void WhenModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(poll, &QTimer::timeout, [poll, waited, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && !waited.hasExpired(kWindowWaitMs)) return;
    poll->stop();
    poll->deleteLater();
    if (!modal) return;
    EXPECT_TRUE(QTest::qWaitForWindowActive(modal, kActivationWaitMs));
    act(modal);
  });
  poll->start(20);
}

class CaptionTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-captions", frame, MainWindowWait::Exposed));
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
    RunFor(100);
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }

  static QWidget* Client() { return FrontClient(); }
  void ClickTool(uint32_t id) { ::ClickTool(tools, id, 50); }
  static void Click(QPoint at) {
    QTest::mouseMove(Client(), at);
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  // Over the typed text, a held second press would drag out a selection.
  static void DoubleClick(QPoint at) { ::DoubleClick(Client(), at); }
  static void DragIn(QPoint from, QPoint to) {
    QWidget* client = Client();
    QTest::mouseMove(client, from);
    ::DragIn(client, from, to);
  }
  // Opens the menu of the menu bar by a click on its title and clicks its item (in a
  // submenu, the submenu's title first) whose text begins with the words.
  void Choose(const QString& menuTitle, const QString& item) {
    QMenuBar* menus = frame->menuBar();
    QAction* title = nullptr;
    for (QAction* action : menus->actions())
      if (action->menu() && PlainItemText(action->text()) == menuTitle) title = action;
    ASSERT_NE(title, nullptr) << menuTitle.toStdString();
    QTest::mouseClick(menus, Qt::LeftButton, Qt::NoModifier, menus->actionGeometry(title).center());
    RunFor(100);
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu->isVisible()) << menuTitle.toStdString();
    for (;;) {
      QAction* chosen = nullptr;
      QMenu* holder = nullptr;
      for (QAction* action : menu->actions()) {
        if (chosen) break;
        if (PlainItemText(action->text()).startsWith(item)) chosen = action;
        if (!chosen && action->menu())
          for (QAction* inner : action->menu()->actions())
            if (PlainItemText(inner->text()).startsWith(item)) holder = action->menu(), chosen = action;
      }
      ASSERT_NE(chosen, nullptr) << item.toStdString();
      ASSERT_TRUE(chosen->isEnabled()) << item.toStdString();
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
      RunFor(150);
      if (!holder) break;
      menu = holder;
      ASSERT_TRUE(menu->isVisible()) << item.toStdString();
    }
    RunFor(100);
  }
  // The text the item shows now.
  std::string ItemText(const QString& menuTitle, const QString& begins) const {
    for (QAction* title : frame->menuBar()->actions()) {
      if (!title->menu() || PlainItemText(title->text()) != menuTitle) continue;
      for (QAction* action : title->menu()->actions())
        if (PlainItemText(action->text()).contains(begins)) return PlainItemText(action->text()).toStdString();
    }
    return {};
  }

  // A segment from a to b drawn with the point and segment tools, and its length measured.
  GObj MeasuredSegment(QPoint a, QPoint b) {
    ClickTool(34011);
    Click(a);
    Click(b);
    ClickTool(34013);
    DragIn(a, b);
    ClickTool(34008);
    Click(QPoint(600, 500));
    Click((a + b) / 2);
    Choose(QStringLiteral("Measure"), QStringLiteral("Length"));
    const GObj measurement = sketch->objectListTail;
    EXPECT_EQ(GObj_Deref(measurement)->kind, MeasureKind);
    return measurement;
  }
  // A caption typed with the text tool at the point; selected once its session ends.
  GObj TypedCaption(QPoint at, const QString& text) {
    ClickTool(34020);
    DoubleClick(at);
    RunFor(100);
    EXPECT_NE(sketch->editSession, kNullMemRef);
    QTest::keyClicks(Client(), text);
    QTest::keyClick(Client(), Qt::Key_Escape);
    RunFor(100);
    EXPECT_EQ(sketch->editSession, kNullMemRef);
    const GObj caption = sketch->objectListTail;
    EXPECT_EQ(GObj_Deref(caption)->kind, TextKind);
    return caption;
  }
  // The view's pixels around where the caption is drawn now.
  static QImage Around(GObj g, int margin = 30) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return Client()->grab(QRect(b.left - margin, b.top - margin, b.right - b.left + 2 * margin,
                                b.bottom - b.top + 2 * margin)).toImage();
  }
  static QPoint Centre(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  static QImage Drawn(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return Client()->grab(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top)).toImage();
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
  Sketch* sketch = nullptr;
};

TEST_F(CaptionTextTest, ALiveLengthFollowsADragOfTheSegmentAndAChangeOfUnits) {
  const QPoint a(120, 300), b(320, 300);
  const GObj measurement = MeasuredSegment(a, b);

  // A new caption typed with the text tool; a click on the measurement puts its value in.
  ClickTool(34020);
  DoubleClick(QPoint(450, 120));
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  QTest::keyClicks(Client(), QStringLiteral("AB = "));
  Click(Centre(measurement));
  // The value's frame travels from the measurement to the caret; Escape once it is there.
  ASSERT_TRUE(WaitFor([] { return SketchMFS_Debug_AnimationSeconds() == 0; }));
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ASSERT_EQ(sketch->editSession, kNullMemRef);
  const GObj caption = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(caption)->relation, CompositeText_C);
  const std::string first = MFS_PlainText(MetaText_Data(caption)->root);
  EXPECT_NE(first.find("AB = "), std::string::npos) << first;
  EXPECT_NE(first.find("cm"), std::string::npos) << first;

  // The segment's end dragged twice as far: the caption shows the new length.
  ClickTool(34008);
  Click(QPoint(600, 500));
  const QImage before = Drawn(caption);
  DragIn(b, QPoint(520, 300));
  const std::string dragged = MFS_PlainText(MetaText_Data(caption)->root);
  EXPECT_NE(dragged, first);
  EXPECT_EQ(dragged, "AB = " + MFS_PlainText(MetaText_Data(measurement)->root).substr(
                                   MFS_PlainText(MetaText_Data(measurement)->root).find("= ") + 2))
      << dragged;
  EXPECT_TRUE(Drawn(caption) != before) << "the drawn text changes";
  // The caption was as wide as its text; the longer value widens it rather than wrapping
  // onto a second line.
  int32_t margin = 0, lines = 0;
  StackNode_GetSoftWrapInfo(MetaText_Data(caption)->root, &margin, &lines, nullptr, nullptr);
  EXPECT_EQ(lines, 1) << dragged;

  // Inches chosen on the Units page of the preferences.
  bool shown = false;
  WhenModal([&](QWidget* modal) {
    auto* sheet = dynamic_cast<CPrefDlg*>(modal);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(0));
    auto* unit = qobject_cast<QComboBox*>(sheet->GetActivePage()->controlById(1110));
    ASSERT_NE(unit, nullptr);
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_End);
    EXPECT_EQ(unit->currentIndex(), 2);
    shown = true;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
      if (PlainItemText(button->text()) == QStringLiteral("OK")) QTest::mouseClick(button, Qt::LeftButton);
  });
  const QImage inCentimetres = Drawn(caption);
  Choose(QStringLiteral("Edit"), QStringLiteral("Preferences"));
  ASSERT_TRUE(shown);
  RunFor(100);
  const std::string inches = MFS_PlainText(MetaText_Data(caption)->root);
  EXPECT_NE(inches.find("in"), std::string::npos) << inches;
  EXPECT_EQ(inches.find("cm"), std::string::npos) << inches;
  EXPECT_TRUE(Drawn(caption) != inCentimetres);
}

TEST_F(CaptionTextTest, ShowTextPaletteShowsTheFormatBarAndItsItemTurnsToHide) {
  CFormatBar* bar = frame->FormatBar();
  CMfsEditBar* palette = frame->NotationPalette();
  ASSERT_FALSE(bar->isVisible());
  EXPECT_EQ(ItemText(QStringLiteral("Display"), QStringLiteral("Text Palette")), "Show Text Palette");

  Choose(QStringLiteral("Display"), QStringLiteral("Show Text Palette"));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(palette->isVisible()) << "the notation palette keeps its own toggle";
  RunFor(200);
  EXPECT_EQ(ItemText(QStringLiteral("Display"), QStringLiteral("Text Palette")), "Hide Text Palette");

  // The item's shortcut hides it again.
  QTest::keyClick(Client(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  RunFor(200);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(ItemText(QStringLiteral("Display"), QStringLiteral("Text Palette")), "Show Text Palette");
}

TEST_F(CaptionTextTest, ANewCaptionBringsTheNotationPaletteAndAFractionFilledByKeysKeepsNoPlaceholder) {
  CMfsEditBar* palette = frame->NotationPalette();
  ASSERT_EQ(sketch->header.prefs.textPalette, 1) << "Show Text Palette when Editing Captions is ticked";
  ClickTool(34020);
  DoubleClick(QPoint(200, 150));
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  ASSERT_TRUE(palette->isVisible()) << "the notation palette comes with the new caption";

  // "x = ", a fraction from the palette, then keys alone: 1, Right, 2, Right, " + 1".
  QTest::keyClicks(Client(), QStringLiteral("x = "));
  QToolButton* fraction = palette->GetButtonWidget(palette->CommandToIndex(32804));
  ASSERT_NE(fraction, nullptr);
  QTest::mouseClick(fraction, Qt::LeftButton);
  RunFor(50);
  QTest::keyClicks(Client(), QStringLiteral("1"));
  QTest::keyClick(Client(), Qt::Key_Right);
  QTest::keyClicks(Client(), QStringLiteral("2"));
  QTest::keyClick(Client(), Qt::Key_Right);
  QTest::keyClicks(Client(), QStringLiteral(" + 1"));
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ASSERT_EQ(sketch->editSession, kNullMemRef);
  EXPECT_FALSE(palette->isVisible()) << "the palette goes with the session";
  const GObj caption = sketch->objectListTail;
  const std::string markup = MFS_Describe(MetaText_Data(caption)->root);
  EXPECT_EQ(markup.find('?'), std::string::npos) << markup;
  EXPECT_EQ(MFS_PlainText(MetaText_Data(caption)->root), "x = (1/2) + 1");
}

TEST_F(CaptionTextTest, AnExponentTypedOverASelectionIsDrawnAsLargeAsOneTypedIntoItsSlot) {
  CMfsEditBar* palette = frame->NotationPalette();
  // x², typed with the palette's exponent and keys: the way in to the exponent differs.
  const auto typed = [&](QPoint at, const std::function<void()>& intoExponent) {
    ClickTool(34020);
    DoubleClick(at);
    RunFor(100);
    EXPECT_NE(sketch->editSession, kNullMemRef);
    QToolButton* exponent = palette->GetButtonWidget(palette->CommandToIndex(32806));
    EXPECT_NE(exponent, nullptr);
    if (exponent) QTest::mouseClick(exponent, Qt::LeftButton);
    RunFor(50);
    QTest::keyClicks(Client(), QStringLiteral("x"));
    intoExponent();
    QTest::keyClick(Client(), Qt::Key_Right);
    QTest::keyClicks(Client(), QStringLiteral("+1"));
    QTest::keyClick(Client(), Qt::Key_Escape);
    RunFor(100);
    EXPECT_EQ(sketch->editSession, kNullMemRef);
    return sketch->objectListTail;
  };
  const auto type = [](const char* text) { return [text] { QTest::keyClicks(Client(), QString::fromLatin1(text)); }; };
  const GObj intoSlot = typed(QPoint(150, 100), [&] {
    QTest::keyClick(Client(), Qt::Key_Right);
    type("2")();
  });
  const std::string expected = MFS_Describe(MetaText_Data(intoSlot)->root);
  ASSERT_EQ(MFS_PlainText(MetaText_Data(intoSlot)->root), "(x^2)+1");
  const struct {
    const char* route;
    std::function<void()> keys;
  } routes[] = {
      {"Tab selects the exponent's placeholder", [&] {
         QTest::keyClick(Client(), Qt::Key_Tab);
         type("2")();
       }},
      {"a typed exponent selected and typed over", [&] {
         QTest::keyClick(Client(), Qt::Key_Right);
         type("3")();
         QTest::keyClick(Client(), Qt::Key_Left, Qt::ShiftModifier);
         type("2")();
       }},
  };
  int y = 200;
  for (const auto& route : routes) {
    const GObj caption = typed(QPoint(150, y), route.keys);
    y += 100;
    EXPECT_EQ(MFS_Describe(MetaText_Data(caption)->root), expected) << route.route;
    EXPECT_EQ(Drawn(caption).size(), Drawn(intoSlot).size()) << route.route << ": the same lines and sizes";
  }
}

TEST_F(CaptionTextTest, BoldAndSizeStepsOnASelectedCaptionChangeItsStyleAndItsPixels) {
  const GObj caption = TypedCaption(QPoint(200, 150), QStringLiteral("Hello there"));
  ASSERT_TRUE(GObj_IsSelected(caption));
  const MFS_Style plain = MetaText_Data(caption)->style;
  const QImage before = Around(caption);

  Choose(QStringLiteral("Display"), QStringLiteral("Bold"));
  EXPECT_EQ(GObj_Deref(caption)->textStyle.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(MetaText_Data(caption)->style.attr[kMFSStyle_Weight], 2) << "the style the text is drawn with";
  RunFor(100);
  EXPECT_TRUE(Around(caption, 30) != before) << "the caption is drawn bold";
  int32_t margin = 0, lines = 0;
  StackNode_GetSoftWrapInfo(MetaText_Data(caption)->root, &margin, &lines, nullptr, nullptr);
  EXPECT_EQ(lines, 1) << "a caption on one line stays on one line";

  // Alt+> steps the size: the header, the drawn style and the caption's height follow.
  const int16_t size = plain.attr[kMFSStyle_Size];
  ASSERT_GT(size, 0);
  const int32_t height = GObj_Deref(caption)->bounds.bottom - GObj_Deref(caption)->bounds.top;
  QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
  RunFor(100);
  const int16_t bigger = static_cast<int16_t>(GObj_IncreaseFontSize(size, 1));
  EXPECT_EQ(GObj_Deref(caption)->textStyle.attr[kMFSStyle_Size], bigger);
  EXPECT_EQ(MetaText_Data(caption)->style.attr[kMFSStyle_Size], bigger);
  EXPECT_GT(GObj_Deref(caption)->bounds.bottom - GObj_Deref(caption)->bounds.top, height);
  Choose(QStringLiteral("Display"), QStringLiteral("Decrease Size"));
  EXPECT_EQ(MetaText_Data(caption)->style.attr[kMFSStyle_Size], size);
}

TEST_F(CaptionTextTest, IncreaseSizeOnACaptionOfMixedSizesGrowsAllItsText) {
  const GObj caption = TypedCaption(QPoint(200, 150), QStringLiteral("abcd"));
  const int16_t size = MetaText_Data(caption)->style.attr[kMFSStyle_Size];
  ASSERT_GT(size, 0);
  // "ab" made larger in a session; "cd" keeps the caption's own size.
  DoubleClick(Centre(caption));
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  QTest::keyClick(Client(), Qt::Key_Home);
  QTest::keyClick(Client(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(Client(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ASSERT_EQ(sketch->editSession, kNullMemRef);
  ASSERT_TRUE(GObj_IsSelected(caption));
  const auto sizeOf = [&](int32_t left, int32_t right) {
    MFSDrawContext context = MFS_MakeDrawContext(nullptr, &MetaText_Data(caption)->style);
    MFS_Style style;
    MFS_GetStyleFromTokenRange(&MetaText_Data(caption)->root, &context, left, right, 0, &style);
    return style.attr[kMFSStyle_Size];
  };
  const int16_t bigger = static_cast<int16_t>(GObj_IncreaseFontSize(size, 1));
  ASSERT_EQ(sizeOf(0, 2), bigger);
  ASSERT_EQ(sizeOf(2, 4), size);
  const int32_t height = GObj_Deref(caption)->bounds.bottom - GObj_Deref(caption)->bounds.top;

  // Each part grows to the next size of its own, and the caption with them.
  Choose(QStringLiteral("Display"), QStringLiteral("Increase Size"));
  EXPECT_EQ(sizeOf(0, 2), GObj_IncreaseFontSize(bigger, 1));
  EXPECT_EQ(sizeOf(2, 4), bigger);
  EXPECT_GT(GObj_Deref(caption)->bounds.bottom - GObj_Deref(caption)->bounds.top, height);
  Choose(QStringLiteral("Display"), QStringLiteral("Decrease Size"));
  EXPECT_EQ(sizeOf(0, 2), bigger);
  EXPECT_EQ(sizeOf(2, 4), size);
}

TEST_F(CaptionTextTest, IncreaseSizeInACaptionsSessionGrowsTheSelectedRunFromItsOwnSize) {
  const GObj caption = TypedCaption(QPoint(200, 150), QStringLiteral("abcd"));
  const int16_t size = MetaText_Data(caption)->style.attr[kMFSStyle_Size];
  ASSERT_GT(size, 0);
  // Edited again: a double click with the text tool opens its session.
  DoubleClick(Centre(caption));
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  MFS_EditContext* edit = SketchMFS_RunningEdit();
  QTest::keyClick(Client(), Qt::Key_Home);
  QTest::keyClick(Client(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(Client(), Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(edit->selRight - edit->selLeft, 2);
  const auto sizeOf = [&](int32_t left, int32_t right) {
    MFS_Style style;
    MFS_GetStyleFromTokenRange(&edit->root, &edit->context, left, right, 0, &style);
    return style.attr[kMFSStyle_Size];
  };
  QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
  RunFor(50);
  const int16_t bigger = static_cast<int16_t>(GObj_IncreaseFontSize(size, 1));
  EXPECT_EQ(sizeOf(0, 2), bigger);
  EXPECT_EQ(sizeOf(2, 4), size) << "the rest keeps its size";
  // Two runs of different sizes each take their own next size.
  QTest::keyClick(Client(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(Client(), Qt::Key_Greater, Qt::AltModifier | Qt::ShiftModifier);
  RunFor(50);
  EXPECT_EQ(sizeOf(0, 2), GObj_IncreaseFontSize(bigger, 1));
  EXPECT_EQ(sizeOf(2, 4), bigger);
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  ASSERT_EQ(sketch->editSession, kNullMemRef);

  // The caption, selected now, keeps its two sizes, and a step on it steps each of them.
  ASSERT_TRUE(GObj_IsSelected(caption));
  const auto captionSizeOf = [&](int32_t left, int32_t right) {
    MFSDrawContext context = MFS_MakeDrawContext(nullptr, &MetaText_Data(caption)->style);
    MFS_Style style;
    MFS_GetStyleFromTokenRange(&MetaText_Data(caption)->root, &context, left, right, 0, &style);
    return style.attr[kMFSStyle_Size];
  };
  EXPECT_EQ(captionSizeOf(0, 2), GObj_IncreaseFontSize(bigger, 1));
  EXPECT_EQ(captionSizeOf(2, 4), bigger);
  Choose(QStringLiteral("Display"), QStringLiteral("Increase Size"));
  EXPECT_EQ(captionSizeOf(0, 2), GObj_IncreaseFontSize(GObj_IncreaseFontSize(bigger, 1), 1));
  EXPECT_EQ(captionSizeOf(2, 4), GObj_IncreaseFontSize(bigger, 1));
}

// A line separator typed into a short caption: the text after it is drawn, as when every
// run is shaped afresh, not cut where a laid-out line would end.
TEST_F(CaptionTextTest, ACaptionWithALineSeparatorIsDrawnWhole) {
  ClickTool(34020);
  DoubleClick(QPoint(200, 200));
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  QTest::keyClicks(Client(), QStringLiteral("AB"));
  // The separator as a keyboard layout or an input method gives it.
  QTest::sendKeyEvent(QTest::Click, Client(), Qt::Key_unknown, QString(QChar(0x2028)), Qt::NoModifier);
  QTest::keyClicks(Client(), QStringLiteral("CD"));
  QTest::keyClick(Client(), Qt::Key_Escape);
  RunFor(100);
  const GObj caption = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(caption)->kind, TextKind);
  Click(QPoint(600, 500));
  const auto redrawn = [&] {
    {
      const ActiveSketch active(sketch);
      Sketch_InvalidateGObj(caption);
    }
    RunFor(100);
    return Drawn(caption);
  };
  const QImage kept = redrawn();
  Port_MFS_Debug_UseRunCaches(false);
  const QImage afresh = redrawn();
  Port_MFS_Debug_UseRunCaches(true);
  ASSERT_EQ(kept.size(), afresh.size());
  int differing = 0, ink = 0;
  for (int y = 0; y < afresh.height(); ++y)
    for (int x = 0; x < afresh.width(); ++x) {
      differing += kept.pixel(x, y) != afresh.pixel(x, y);
      ink += qGray(afresh.pixel(x, y)) < 100;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(differing, 0);
}

// Letters beyond the basic plane (a mathematical italic x from the input method, an emoji)
// are two UTF-16 units each: the arrows, Backspace, Delete and a Shift selection take them
// whole, so that nothing typed next to them splits one into broken halves.
TEST_F(CaptionTextTest, ALetterOfTwoUnitsIsSteppedOverAndDeletedWhole) {
  const QString mathX = QString::fromUtf8("\xF0\x9D\x91\xA5");  // U+1D465
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  QWindow* window = frame->windowHandle();
  const auto key = [window](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window, k, modifiers);
    RunFor(10);
  };
  const auto type = [window](const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
    RunFor(10);
  };
  // As an input method commits a composed text: to the widget that has the keyboard.
  const auto commit = [](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QObject* target = QGuiApplication::focusObject();
    ASSERT_NE(target, nullptr);
    QCoreApplication::sendEvent(target, &event);
    RunFor(10);
  };
  ClickTool(34020);
  DoubleClick(QPoint(200, 150));
  RunFor(100);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  const auto sessionText = [this] {
    return MFS_PlainText(MFS_Edit_FromHandle(sketch->editSession)->root);
  };

  type("a");
  ASSERT_NO_FATAL_FAILURE(commit(mathX));
  type("b");
  key(Qt::Key_Left);
  key(Qt::Key_Left);  // before the x, not inside it
  type("c");
  EXPECT_EQ(sessionText(), ("ac" + mathX + "b").toStdString());
  key(Qt::Key_Right);
  key(Qt::Key_Backspace);  // the whole x
  EXPECT_EQ(sessionText(), "acb");
  key(Qt::Key_End);
  ASSERT_NO_FATAL_FAILURE(commit(smile));
  type("d");
  key(Qt::Key_Home);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  key(Qt::Key_Right, Qt::ShiftModifier);  // the emoji selected whole
  type("e");
  EXPECT_EQ(sessionText(), "acbed");
  key(Qt::Key_End);
  ASSERT_NO_FATAL_FAILURE(commit(smile));
  key(Qt::Key_Left);
  key(Qt::Key_Delete);  // the whole emoji
  key(Qt::Key_Escape);
  RunFor(100);
  ASSERT_EQ(sketch->editSession, kNullMemRef);
  const GObj caption = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(caption)->kind, TextKind);
  EXPECT_EQ(MFS_PlainText(MetaText_Data(caption)->root), "acbed");
}

}  // namespace
