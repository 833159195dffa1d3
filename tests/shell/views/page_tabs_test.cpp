// The page tabs at the left of a view's scroll-bar row: their width follows the book's
// pages and the divider's drag (with its collapse rule), and a tab click switches the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "books/book.h"
#include "porvane/os/os_books.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/documents/doc_template.h"
#include "shell/views/page_tab_ctrl.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"

namespace {

class PageTabsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    docs = std::make_unique<CFGXDocTemplate>();
    doc = docs->OpenDocumentFile(QString(), true);
    ASSERT_NE(doc, nullptr);
    frame = doc->Frames().front();
    frame->resize(640, 400);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    docs.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }
  // Two more pages, the second named R&D; the tabs are made again.
  void AddPages() {
    Sketch* page = nullptr;
    Book_NewComponent(doc->GetBook(), &page, kBookComponent_Page, doc, 0);
    Sketch_SetName(page, u"R&D");
    Book_NewComponent(doc->GetBook(), &page, kBookComponent_Page, doc, 0);
    OS_Book_RebuildPageTabs(doc->GetBook());
    QCoreApplication::processEvents();
  }
  CFgxSplitter& Splitter() { return frame->Splitter(); }
  QTabBar* Tabs() { return Splitter().TabBar(); }
  int32_t TabRight(int index) {
    int32_t right = 0;
    for (int i = 0; i <= index; ++i) right += Tabs()->tabRect(i).width();
    return right;
  }
  // Where the horizontal scroll bar starts, in the view's coordinates.
  int32_t BarLeft() { return frame->GetView()->horizontalScrollBar()->mapTo(frame->GetView(), QPoint(0, 0)).x(); }

  std::unique_ptr<CFGXDocTemplate> docs;
  CFGXAppDoc* doc = nullptr;
  CChildFrame* frame = nullptr;
};

TEST_F(PageTabsTest, ABookOfOnePageHasNoTabAreaAndSeveralPagesShowTheirTabs) {
  EXPECT_EQ(Splitter().TabWidth(), 0);
  EXPECT_LE(BarLeft(), 1) << "the scroll bar starts at the left edge";

  AddPages();
  ASSERT_EQ(Tabs()->count(), 3);
  EXPECT_TRUE(Tabs()->isVisible());
  EXPECT_EQ(Splitter().TabWidth(), TabRight(2) + 8);
  EXPECT_GE(BarLeft(), Splitter().TabWidth()) << "the scroll bar starts after the tab area";
  EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("R&&D")) << "doubled, the ampersand shows itself";
  if (const char* out = std::getenv("DRAFTON_SHOT_PAGE_TABS")) frame->grab().save(QString::fromUtf8(out));
}

TEST_F(PageTabsTest, TheDividerCollapsesBelowHalfTheFirstTabsNeedAndWidensToIt) {
  AddPages();
  const int32_t minimum = TabRight(0) + 9 + 30;
  const int32_t bar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame->GetView());

  // Dragged to x = 2: taken as 5, so 7 wide; on release the tabs collapse to the divider.
  Splitter().OnLButtonDown(Splitter().TabWidth());
  Splitter().OnMouseMove(2);
  EXPECT_EQ(Splitter().TabWidth(), 7);
  Splitter().OnLButtonUp();
  EXPECT_EQ(Splitter().TabWidth(), CFgxSplitter::kDividerWidth);
  EXPECT_FALSE(Tabs()->isVisible());
  EXPECT_EQ(doc->GetBook()->showTabs, 0);

  // Released above half the need but below it: as wide as the need.
  Splitter().OnLButtonDown(Splitter().TabWidth());
  Splitter().OnMouseMove(minimum / 2 + 2);
  EXPECT_EQ(Splitter().TabWidth(), minimum / 2 + 4);
  Splitter().OnLButtonUp();
  EXPECT_EQ(Splitter().TabWidth(), minimum);
  EXPECT_TRUE(Tabs()->isVisible());
  EXPECT_EQ(doc->GetBook()->showTabs, 1);

  // Past the pane the area stops where 50 pixels of scroll bar remain.
  Splitter().OnLButtonDown(Splitter().TabWidth());
  Splitter().OnMouseMove(5000);
  Splitter().OnLButtonUp();
  EXPECT_EQ(Splitter().TabWidth(), frame->GetView()->width() - bar - 50);
}

TEST_F(PageTabsTest, ClickingATabSwitchesThePageAndRemembersTheOneLeft) {
  AddPages();
  Book* book = doc->GetBook();
  Sketch* first = book->activePage;
  QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(2).center());
  EXPECT_EQ(Book_GetActivePageIndex(book), 2);
  EXPECT_EQ(frame->GetView()->GetSketch(), book->activePage);
  ASSERT_NE(book->backStack, nullptr);
  EXPECT_EQ(book->backStack->pageId, first->header.pageID);
  EXPECT_EQ(Tabs()->currentIndex(), 2);
}

TEST_F(PageTabsTest, TabsDrawTheirNamesThemselvesAndTheShownPageWhite) {
  AddPages();
  auto* tabs = qobject_cast<CPageTabCtrl*>(Tabs());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->DrawnText(1), QStringLiteral("R&D")) << "the ampersand as itself";
  Sketch_SetName(doc->GetBook()->activePage, std::u16string(45, u'w').c_str());
  OS_Book_RebuildPageTabs(doc->GetBook());
  EXPECT_EQ(tabs->DrawnText(0), QString(39, u'w')) << "a long name is cut";

  // The shown page's text sits 5 pixels lower and further right; the offset above the top
  // follows the scroll bars' height.
  const QRect item(10, 20, 60, 16);
  EXPECT_EQ(CPageTabCtrl::TextOrigin(item, false, 16), QPoint(14, 19));
  EXPECT_EQ(CPageTabCtrl::TextOrigin(item, true, 16), QPoint(19, 24));
  EXPECT_EQ(CPageTabCtrl::TextOrigin(item, false, 11), QPoint(14, 18));

  tabs->setCurrentIndex(2);
  QImage face(60, 16, QImage::Format_ARGB32);
  for (const bool selected : {true, false}) {
    face.fill(Qt::black);
    QPainter painter(&face);
    tabs->DrawItem(&painter, face.rect(), 2, selected);
    painter.end();
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() - 2),
              selected ? QColor(Qt::white) : tabs->palette().color(QPalette::Button));
  }
}

// The shown page's name sits lower than the others' but is drawn whole: the row is as tall
// as it needs. Its ink, grabbed from the view, matches the same text drawn without a clip.
TEST_F(PageTabsTest, TheShownPagesLoweredNameIsNotCut) {
  AddPages();
  Book* book = doc->GetBook();
  Sketch_SetName(book->activePage, u"gyp");  // descenders, where a cut shows first
  OS_Book_RebuildPageTabs(book);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  const int current = Tabs()->currentIndex();
  ASSERT_GE(current, 0);
  CFGXView* view = frame->GetView();
  const QImage shown = view->grab().toImage();
  const QRect face = CPageTabCtrl::FaceRect(Tabs()->tabRect(current), true)
                         .translated(Tabs()->mapTo(view, QPoint(0, 0)))
                         .intersected(shown.rect());
  const auto ink = [](const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) dark += image.pixelColor(x, y).lightness() < 160;
    return dark;
  };
  QImage whole(200, 60, QImage::Format_RGB32);
  whole.fill(Qt::white);
  QPainter painter(&whole);
  painter.setFont(Tabs()->font());
  painter.setPen(Qt::black);
  painter.drawText(QPoint(20, 20 + painter.fontMetrics().ascent()), QStringLiteral("gyp"));
  painter.end();
  EXPECT_GT(ink(whole, whole.rect()), 0);
  EXPECT_EQ(ink(shown, face), ink(whole, whole.rect()));
  EXPECT_LE(CPageTabCtrl::NeededHeight(QFontMetrics(Tabs()->font()), 16), Tabs()->tabRect(current).height());
}

// Each page's name shows whole when its page is shown, lowered and moved right: the tab is
// wide enough for the shift, and the tab's border crosses no letter. The other tabs show no
// bits of a frame beside their names.
TEST_F(PageTabsTest, TheShownPagesShiftedNameFitsItsTab) {
  Book* book = doc->GetBook();
  Sketch* page = nullptr;
  Book_NewComponent(book, &page, kBookComponent_Page, doc, 0);
  Sketch_SetName(book->activePage, u"Introduction");
  Sketch_SetName(page, u"Circle");
  OS_Book_RebuildPageTabs(book);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  auto* tabs = qobject_cast<CPageTabCtrl*>(Tabs());
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  const auto ink = [](const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) dark += image.pixelColor(x, y).lightness() < 160;
    return dark;
  };
  for (int index = 0; index < 2; ++index) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs->currentIndex(), index);
    const QString name = tabs->DrawnText(index);
    SCOPED_TRACE(name.toStdString());
    const QImage shown = tabs->grab().toImage();
    // The text's own ink, drawn where the tab draws it but with nothing around it.
    QImage alone(shown.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(tabs->font());
    painter.setPen(Qt::black);
    const QRect face = CPageTabCtrl::FaceRect(tabs->tabRect(index), true);
    const QPoint at = CPageTabCtrl::TextOrigin(face, true, tabs->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tabs));
    painter.drawText(QPoint(at.x(), at.y() + painter.fontMetrics().ascent()), name);
    painter.end();
    QRect text;
    for (int y = 0; y < alone.height(); ++y)
      for (int x = 0; x < alone.width(); ++x)
        if (alone.pixelColor(x, y).lightness() < 160) text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LT(text.right(), face.right()) << "the last letter clear of the tab's border";
    EXPECT_EQ(ink(shown, text), ink(alone, text)) << "drawn whole, nothing crossing it";
    // The other tab is flat: beside its name, up to its divider, only its face shows.
    const QRect other = tabs->tabRect(1 - index);
    const QColor button = tabs->palette().color(QPalette::Button);
    int stray = 0;
    for (int y = other.top(); y <= other.bottom(); ++y)
      for (const int x : {other.left(), other.left() + 1, other.left() + 2, other.right() - 3, other.right() - 2,
                          other.right() - 1})
        stray += shown.pixelColor(x, y) != button;
    EXPECT_EQ(stray, 0) << "nothing of a frame between the tabs";
  }
}

}  // namespace
