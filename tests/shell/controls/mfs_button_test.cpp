// The notation button and object window: where the expression lands after shrinking, the
// needed size, the framed look with and without the focus, links that act only when
// released where they were pressed, and the object window's notation of its object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/constraint_table.h"
#include "mfs/hyper_mfs_link.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "port/render/drawing_window.h"
#include "shell/controls/mfs_button.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"

namespace {

MemRef TextTree(const char* text) {
  return MFS_NewTextNodeA(text, static_cast<int32_t>(std::char_traits<char>::length(text)), kNullMemRef);
}

class MfsButtonTest : public CoreTest {
 protected:
  // Draws the button into a white image of its size, as its paint does, with the state.
  QImage Drawn(CMfsButton& button, uint32_t state = 0) {
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Win_DrawItem item;
    item.dc = &painter;
    item.rect = button.rect();
    item.itemState = state;
    button.DrawItem(item);
    painter.end();
    return image;
  }

  MFSMeasuringDouble fonts;
};

// At size 20 a unit advances 10 pixels, one step smaller 6, two steps 5; the area of a
// 60-pixel-wide button is 52 pixels wide from x = 4.
TEST_F(MfsButtonTest, ExpressionShrinksTwoStepsThenStartsAtTheLeftWhenStillTooWide) {
  struct Case {
    const char* text;
    int32_t x;     // where the text is drawn
    int32_t size;  // and at which size
  };
  const std::vector<Case> cases = {
      {"ab", 4 + (52 - 20) / 2, 20},          // fits at once: centred
      {"abcdefgh", 4 + (52 - 48) / 2, 13},    // 80, then 48: centred one step smaller
      {"abcdefghij", 4 + (52 - 50) / 2, 10},  // 100, 60, then 50
      {"abcdefghijkl", 4, 10},                // 120, 72, 60: still too wide, drawn as measured last
  };
  for (const Case& c : cases) {
    CMfsButton button(TextTree(c.text));
    button.resize(60, 30);
    button.SetWrap(0);
    button.SetFontNumberAndSize(1, 20);
    fonts.Clear();
    Drawn(button);
    ASSERT_EQ(fonts.drawn.size(), 1u) << c.text;
    EXPECT_EQ(fonts.drawn[0].x, c.x) << c.text;
    EXPECT_EQ(fonts.drawn[0].size, c.size) << c.text;
    EXPECT_EQ(button.Context().style.attr[kMFSStyle_ScriptLevel], 0) << "the size step is restored";
  }
}

TEST_F(MfsButtonTest, NeededSizeIsTheMetricsPlusEight) {
  CMfsButton empty;
  EXPECT_EQ(empty.GetNeededSize(), QSize(8, 8));
  CMfsButton button(TextTree("abc"));
  button.resize(20, 20);  // no shrinking for the needed size
  button.SetWrap(0);
  button.SetFontNumberAndSize(1, 20);
  EXPECT_EQ(button.GetNeededSize(), QSize(30 + 8, 15 + 5 + 8));
}

TEST_F(MfsButtonTest, FocusedFramedControlShowsTheTintAndASelectionBoxTwoPixelsWider) {
  CMfsButton button(TextTree("ab"), 1);
  button.resize(100, 40);
  button.SetWrap(0);
  button.SetFontNumberAndSize(1, 20);
  button.SetHighlightColor(MFS_FocusTintColor);
  const QColor tint = Win_QColorFromCOLORREF(MFS_FocusTintColor);

  const QImage unfocused = Drawn(button);
  EXPECT_NE(unfocused.pixelColor(3, 20), tint);
  EXPECT_TRUE(fonts.selectionFills.empty());

  fonts.Clear();
  const QImage focused = Drawn(button, kODS_Focus);
  EXPECT_EQ(focused.pixelColor(3, 20), tint);
  ASSERT_EQ(fonts.selectionFills.size(), 1u);
  ASSERT_EQ(fonts.drawn.size(), 1u);
  const INT_Rect box = fonts.selectionFills[0];
  EXPECT_EQ(box.left, fonts.drawn[0].x - 2);
  EXPECT_EQ(box.right, fonts.drawn[0].x + 20 + 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.bottom, 40 - 3);

  // Without a highlight brush the focus shows only the box.
  CMfsButton plain(TextTree("ab"), 1);
  plain.resize(100, 40);
  EXPECT_NE(Drawn(plain, kODS_Focus).pixelColor(3, 20), tint);
}

// The real notation back end on an image of pixel ratio 2: the same layout, in twice the pixels.
class MfsButtonDpiTest : public CoreTest {};

TEST_F(MfsButtonDpiTest, NotationIsDrawnAtTheDevicePixelRatio) {
  struct Ink {
    QRect box;
    int count = 0;
  };
  auto inkAt = [](qreal ratio) {
    CMfsButton button(TextTree("Wxy"));
    button.resize(80, 30);
    button.SetWrap(0);
    button.SetFontNumberAndSize(1, 16);
    QImage image(QSize(80, 30) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    Win_DrawItem item;
    item.dc = &painter;
    item.rect = QRect(0, 0, 80, 30);
    button.DrawItem(item);
    painter.end();
    const QColor background = button.palette().color(QPalette::Window);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != background) {
          ink.box |= QRect(x, y, 1, 1);
          ++ink.count;
        }
    return ink;
  };
  const Ink single = inkAt(1);
  const Ink doubled = inkAt(2);
  ASSERT_GT(single.count, 0);
  EXPECT_NEAR(doubled.box.width(), 2 * single.box.width(), 4);
  EXPECT_NEAR(doubled.box.center().x(), 2 * single.box.center().x(), 3);
  EXPECT_NEAR(doubled.box.center().y(), 2 * single.box.center().y(), 3);
  EXPECT_GT(doubled.count, 3 * single.count) << "drawn in device pixels, not scaled up from a small picture";
}

class LinkActor final : public CHyperMfsLinkActor {
 public:
  void ActOnLink(HyperMFSLink* link) override { acted.push_back(link); }
  std::vector<HyperMFSLink*> acted;
};

class MfsButtonLinkTest : public MfsButtonTest {
 protected:
  void SetUp() override {
    MfsButtonTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(200, 100);
    button = new CMfsButton(kNullMemRef, 0, window.get());
    button->setGeometry(0, 0, 100, 40);
    button->SetWrap(0);
    button->SetFontNumberAndSize(1, 20);
    // "go" + link("it"): the link is drawn from x = 4 + (92 - 40) / 2 + 20 = 50 to 70.
    const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    MFS_NewTextNodeA("go", 2, run);
    MemRef piece = MFS_NewTextNodeA("it", 2, kNullMemRef);
    HyperMFSLink* links = nullptr;
    HyperMFS_AddNewLinkToList(&links, &piece, 0, 7, nullptr);
    MFS_AddNewChild(run, piece);
    button->SetMFSWithLinks(run, links);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    button->repaint();
  }
  void TearDown() override {
    window.reset();
    MfsButtonTest::TearDown();
  }

  std::unique_ptr<QWidget> window;
  CMfsButton* button = nullptr;
  LinkActor actor;
};

TEST_F(MfsButtonLinkTest, PressAndReleaseOnOneLinkActsOnIt) {
  button->SetLinkActor(&actor);
  EXPECT_TRUE(button->isEnabled());
  const QPoint plain(10, 20);
  EXPECT_EQ(button->HitTestLink(&plain), nullptr) << "plain text";
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(60, 20));
  EXPECT_EQ(button->Hover().state, 2);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(62, 22));
  ASSERT_EQ(actor.acted.size(), 1u);
  EXPECT_EQ(actor.acted[0], button->Links());
  EXPECT_EQ(button->Hover().link, nullptr) << "the hover ends on activation";

  // Pressed on the link, released off it: nothing.
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(60, 20));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(actor.acted.size(), 1u);
  // Pressed off it, released on it: nothing either.
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 20));
  EXPECT_EQ(actor.acted.size(), 1u);
}

TEST_F(MfsButtonLinkTest, WithoutAnActorTheMouseDoesNothingAndWithoutLinksTheControlIsDisabled) {
  EXPECT_FALSE(button->InLinkMode());
  const QPoint over(60, 20);
  EXPECT_EQ(button->HitTestLink(&over), nullptr);
  QTest::mousePress(button, Qt::LeftButton, {}, over);
  QTest::mouseRelease(button, Qt::LeftButton, {}, over);
  EXPECT_EQ(button->Hover().state, 0);
  EXPECT_TRUE(actor.acted.empty());

  button->SetMFSWithLinks(TextTree("none"), nullptr);
  EXPECT_FALSE(button->isEnabled());
}

class MFSGObjWndTest : public KindsTest {
 protected:
  MFSMeasuringDouble fonts;
};

TEST_F(MFSGObjWndTest, MeasurementShowsItsReadableNameAndClearingEmptiesTheRecord) {
  Sketch_SetDistanceUnit(1);
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(100, 0);
  const GObj ab = Build(Segment_C, {a, b});
  const GObj length = Build(LengthM_C, {ab});

  QWidget dialog;
  auto* control = new QPushButton(&dialog);
  control->setGeometry(10, 12, 120, 30);
  DialogControl record{};
  record.value.handle = length;
  CMFSGObjWnd window(control, &record, kGObjWnd_Name, 1);
  EXPECT_EQ(window.GetHomeRect(), QRect(10, 12, 120, 30));
  EXPECT_EQ(window.parentWidget(), &dialog);
  EXPECT_EQ(window.HighlightColor(), MFS_FocusTintColor);
  EXPECT_TRUE(window.HasObject());
  window.UpdateFromObject();
  EXPECT_EQ(MFS_PlainText(window.Tree()), "m AB");
  EXPECT_EQ(window.GetNeededSize(), QSize(120, 30)) << "a small name keeps the home size";

  window.ClearMFS();
  EXPECT_EQ(record.value.handle, 0u);
  EXPECT_FALSE(window.HasObject());
  EXPECT_EQ(window.Tree(), kNullMemRef);
  window.SetMFS(TextTree("kept"));
  window.UpdateFromObject();  // no object: the shown expression stays
  EXPECT_EQ(MFS_PlainText(window.Tree()), "kept");

  CMFSGObjWnd nothing(nullptr, nullptr, kGObjWnd_Name, 0);
  EXPECT_FALSE(nothing.HasObject());
}

}  // namespace
