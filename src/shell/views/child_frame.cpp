// The child frame and its splitter. The frame's close box does not close it: it runs the
// core's close command, whose action closes the active frame (CloseByCommand); only that
// path ends the frame, and the document ends with its last frame.
#include "shell/views/child_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleOptionTitleBar>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "books/book.h"
#include "port/text/font_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/page_tab_ctrl.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kUniversalClose = 89;
constexpr uint16_t kLocalClose = 102;
constexpr uint16_t kModalKeptByClose = MotionsRunning_Modality | MotionsPaused_Modality;

// While the program itself shows, activates, closes or arranges frames, the area restores
// and maximises them on its own (the frame left when another is maximised, say). Those
// changes are not the user's choice of how documents open.
int32_t gArrangingFrames = 0;
struct ArrangingFrames {
  ArrangingFrames() { ++gArrangingFrames; }
  ~ArrangingFrames() { --gArrangingFrames; }
  ArrangingFrames(const ArrangingFrames&) = delete;
  ArrangingFrames& operator=(const ArrangingFrames&) = delete;
};

// The frames of the area that an arrangement moves: shown and not minimised, the front one
// last.
// A restored frame smaller than this was never given a size.
constexpr int kLeastRestoredWidth = 200;
constexpr int kLeastRestoredHeight = 150;

QList<QMdiSubWindow*> ArrangedFrames(QMdiArea* area) {
  QList<QMdiSubWindow*> frames;
  for (QMdiSubWindow* frame : area->subWindowList(QMdiArea::StackingOrder))
    if (frame->isVisible() && !frame->isMinimized()) frames.push_back(frame);
  return frames;
}

// The quotient truncated toward zero and held within the 16-bit range.
int16_t SaturatedSketchUnits(int32_t pixels, double scale) {
  if (!(scale > 0)) return 0;
  const double units = std::trunc(pixels / scale);
  return static_cast<int16_t>(std::clamp(units, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

}  // namespace

// ---- the splitter

namespace {

constexpr int32_t kMinTabWidth = 20;
constexpr int32_t kScrollBarKept = 50;

// The style of a view's horizontal scroll bar, whose row holds the page tabs: the row is as
// tall as the tabs need, and the bar is drawn as every other.
class TabRowBarStyle : public QProxyStyle {
 public:
  explicit TabRowBarStyle(QObject* owner) { setParent(owner); }
  void SetRowHeight(int32_t height) { m_height = height; }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_ScrollBarExtent ? std::max(base, m_height) : base;
  }

 private:
  int32_t m_height = 0;
};

// The divider between the tab area and the scroll bar: it hands its drag to the splitter.
class TabDivider : public QWidget {
 public:
  explicit TabDivider(CFgxSplitter* splitter, QWidget* parent) : QWidget(parent), splitter_(splitter) {
    setObjectName(QStringLiteral("PageTabDivider"));
    setCursor(Qt::SplitHCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() - 1, 0, width() - 1, height());
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) splitter_->OnLButtonDown(X(event));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (splitter_->TrackingTabs()) splitter_->OnMouseMove(X(event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && splitter_->TrackingTabs()) splitter_->OnLButtonUp();
  }

 private:
  int32_t X(const QMouseEvent* event) const { return mapTo(splitter_, event->position().toPoint()).x(); }
  CFgxSplitter* splitter_;
};

}  // namespace

CFgxSplitter::CFgxSplitter(QWidget* parent)
    : QWidget(parent), m_pTabArea(new QWidget), m_pTabBar(new CPageTabCtrl(m_pTabArea)), m_pDivider(new TabDivider(this, m_pTabArea)) {
  setObjectName(QStringLiteral("FgxSplitter"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pTabArea->setObjectName(QStringLiteral("PageTabArea"));
  m_pTabBar->setObjectName(QStringLiteral("PageTabs"));
  m_pTabBar->setShape(QTabBar::RoundedSouth);
  m_pTabBar->setDrawBase(false);
  m_pTabBar->setExpanding(false);
  m_pTabBar->setUsesScrollButtons(true);
  m_pTabBar->setFocusPolicy(Qt::NoFocus);
  m_pTabBar->addTab(QStringLiteral("1"));
  SetTabFont();
  // Collapsed at first: only the divider, which a book of one page does not show either.
  m_pTabBar->hide();
  connect(m_pTabBar, &QTabBar::currentChanged, this, &CFgxSplitter::OnTabSelChange);
}

CFgxSplitter* CFgxSplitter::SplitterOf(const QWidget* view) {
  for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* splitter = qobject_cast<CFgxSplitter*>(w)) return splitter;
  return nullptr;
}

void CFgxSplitter::SetView(CFGXView* view) {
  m_pView = view;
  layout()->addWidget(view);
  view->addScrollBarWidget(m_pTabArea, Qt::AlignLeft);
  ApplyRowHeight();
  RecalcLayout();
}

void CFgxSplitter::ApplyRowHeight() {
  if (!m_pView) return;
  QScrollBar* bar = m_pView->horizontalScrollBar();
  auto* style = dynamic_cast<TabRowBarStyle*>(bar->style());
  if (!style) {
    style = new TabRowBarStyle(bar);
    bar->setStyle(style);
  }
  style->SetRowHeight(m_rowHeight);
  bar->updateGeometry();
}

void CFgxSplitter::SetTabFont() {
  // The tabs fit the scroll-bar row: the status-bar font at two thirds of its height, 8
  // pixels at least.
  const int32_t row = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int32_t height = (2 * row + 1) / 3 > 7 ? (2 * row + 1) / 3 : 8;
  QFont font;
  FontTable_InitStatusLogFont(&font);
  font.setPixelSize(height);
  m_pTabBar->setFont(font);
  // The shown page's text sits lower than the others': the row grows to hold it whole.
  m_rowHeight = std::max(row, CPageTabCtrl::NeededHeight(QFontMetrics(font), row));
  m_pTabBar->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; min-width: %2px; padding: 0px 6px; }")
                               .arg(m_rowHeight)
                               .arg(kMinTabWidth));
  m_pTabArea->setFixedHeight(m_rowHeight);
  ApplyRowHeight();
}

int32_t CFgxSplitter::PaneWidth() const { return m_pView ? m_pView->width() : width(); }

int32_t CFgxSplitter::TabRight(int32_t index) const {
  // Measured from the first tab's own left edge, so that a narrow bar scrolled to its
  // current tab needs no more room than a wide one.
  int32_t right = 0;
  for (int32_t i = 0; i <= index && i < m_pTabBar->count(); ++i) right += m_pTabBar->tabRect(i).width();
  return right;
}

void CFgxSplitter::RecalcLayout() {
  if (m_pTabBar->count() < 2) m_tabWidth = 0;
  // The scroll-bar row spans the pane less the vertical bar; at least 50 pixels of it stay
  // for the scroll bar.
  const int32_t bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int32_t row = PaneWidth() - bar;
  if (m_tabWidth != 0 && m_tabWidth > row - kScrollBarKept) m_tabWidth = std::max(0, row - kScrollBarKept);
  if (m_tabWidth <= 0) {
    m_pTabArea->hide();
    m_pTabArea->setFixedWidth(0);
    return;
  }
  m_pTabArea->setFixedWidth(m_tabWidth);
  const int32_t tabs = std::max(0, m_tabWidth - kDividerWidth);
  m_pTabBar->setGeometry(0, 0, tabs, m_pTabArea->height());
  m_pDivider->setGeometry(tabs, 0, m_tabWidth - tabs, m_pTabArea->height());
  m_pTabArea->show();
}

void CFgxSplitter::AddPageTab(const QString& text) {
  QString shown = text;
  // The tab bar takes "&" for a mnemonic: doubled, it shows itself.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  m_bFilling = true;
  m_pTabBar->addTab(shown);
  m_bFilling = false;
}

void CFgxSplitter::SetPageTabText(int32_t index, const QString& text) {
  if (index < 0 || index >= m_pTabBar->count()) return;
  QString shown = text;
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  m_pTabBar->setTabText(index, shown);
  if (!m_pTabBar->isHidden()) ShowPageTabs(true);
}

void CFgxSplitter::DeleteAllTabs() {
  m_bFilling = true;
  while (m_pTabBar->count() > 0) m_pTabBar->removeTab(m_pTabBar->count() - 1);
  m_bFilling = false;
}

void CFgxSplitter::SelectTab(int32_t index) {
  m_bFilling = true;
  m_pTabBar->setCurrentIndex(index >= 0 && index < m_pTabBar->count() ? index : -1);
  m_bFilling = false;
}

void CFgxSplitter::ShowPageTabs(bool show) {
  if (show) {
    m_pTabBar->show();
    m_tabWidth = std::min(TabRight(m_pTabBar->count() - 1) + 8, PaneWidth() - kScrollBarKept);
  } else {
    m_tabWidth = kDividerWidth;
    m_pTabBar->hide();
  }
  RecalcLayout();
  if (isVisible()) repaint();
}

QString CFgxSplitter::TabText(int32_t index) const {
  QString text = m_pTabBar->tabText(index);
  text.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return text;
}

void CFgxSplitter::OnLButtonDown(int32_t) {
  m_bTrackingTabs = true;
  m_pDivider->grabMouse();
}

void CFgxSplitter::OnMouseMove(int32_t x) {
  if (!m_bTrackingTabs) return;
  x = std::min(x, PaneWidth() - kMinTabWidth);
  if (x < 6) x = 5;
  const int32_t before = m_tabWidth;
  m_tabWidth = x + 2;
  if (m_pTabBar->isHidden()) m_pTabBar->show();
  RecalcLayout();
  if (m_tabWidth != before && isVisible()) repaint();
}

void CFgxSplitter::OnLButtonUp() {
  if (!m_bTrackingTabs) return;
  m_bTrackingTabs = false;
  m_pDivider->releaseMouse();
  // What the first tab needs, and room to see that there are more.
  const int32_t minimum = TabRight(0) + 9 + (m_pTabBar->count() > 1 ? 30 : 0);
  const bool collapsed = m_tabWidth < minimum / 2;
  if (collapsed) {
    m_tabWidth = kDividerWidth;
    m_pTabBar->hide();
  } else {
    m_tabWidth = std::max(m_tabWidth, minimum);
    m_pTabBar->show();
  }
  auto* document = m_pView ? static_cast<CFGXAppDoc*>(m_pView->GetDocument()) : nullptr;
  if (Book* book = document ? document->GetBook() : gBook) book->showTabs = collapsed ? 0 : 1;
  RecalcLayout();
  if (isVisible()) repaint();
}

void CFgxSplitter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // New system metrics make the tab font again, and the open area as wide as its tabs.
  if (event->type() != QEvent::StyleChange && event->type() != QEvent::FontChange) return;
  SetTabFont();
  if (m_tabWidth != kDividerWidth && m_tabWidth != 0) {
    RecalcLayout();
    m_tabWidth = std::min(TabRight(m_pTabBar->count() - 1) + 8, PaneWidth() - 18);
  }
  RecalcLayout();
}

void CFgxSplitter::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
}

void CFgxSplitter::OnTabSelChange(int index) {
  if (m_bFilling || index < 0 || !m_pView) return;
  auto* document = static_cast<CFGXAppDoc*>(m_pView->GetDocument());
  if (document && document->GetBook()) Book_SwitchToPage(document->GetBook(), index, 1);
}

// ---- the frame

CChildFrame::CChildFrame(CFGXAppDoc* document, QWidget* parent)
    : QMdiSubWindow(parent), m_pDocument(document), m_wndSplitter(new CFgxSplitter) {
  setObjectName(QStringLiteral("ChildFrame"));
  setWidget(m_wndSplitter);
  m_wndSplitter->SetView(new CFGXView(document));
  if (m_pDocument) m_pDocument->AddFrame(this);
}

CChildFrame::~CChildFrame() {
  if (m_pDocument) m_pDocument->RemoveFrame(this);
}

CChildFrame* CChildFrame::FrameOf(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<CChildFrame*>(w)) return frame;
  return nullptr;
}

CFGXView* CChildFrame::GetView() const { return m_wndSplitter->View(); }

bool CChildFrame::SizedToBook() const { return property("sizedToBook").toBool(); }

int32_t CChildFrame::WindowNumber() const {
  if (!m_pDocument || m_pDocument->Frames().size() < 2) return 0;
  const auto& frames = m_pDocument->Frames();
  return static_cast<int32_t>(std::find(frames.begin(), frames.end(), this) - frames.begin()) + 1;
}

QString CChildFrame::BuildTitle() const {
  QString text = m_pDocument ? m_pDocument->GetTitleText() : windowTitle();
  if (const int32_t number = WindowNumber(); number > 0) text += QString::asprintf(":%d", number);
  if (m_pDocument) m_pDocument->AppendPageTitle(text);
  return text;
}

void CChildFrame::UpdateTitle() { setWindowTitle(BuildTitle()); }

void CChildFrame::UpdateBookWindowSize() {
  if (!m_pDocument || !m_pDocument->GetBook() || m_pDocument->ViewCount() == 0) return;
  const CFGXView* view = m_pDocument->ViewAt(0);
  const int32_t bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  const QSize client = m_wndSplitter->size();
  BookWindowSize& size = m_pDocument->GetBook()->windowSize;
  size.width = SaturatedSketchUnits(client.width() - bar, view->m_scaleX);
  size.height = SaturatedSketchUnits(client.height() - bar, view->m_scaleY);
}

void CChildFrame::ActivateFrame() {
  const ArrangingFrames arranging;
  QMdiArea* area = mdiArea();
  const QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
  // As the frames of a multiple-document window do, a new one is maximised when the active
  // one is, so that the others stay maximised behind it.
  if (active ? active->isMaximized() : theApp && theApp->m_bMaximizeDocuments) {
    showMaximized();
  } else {
    show();
    KeepInArea();
    // At start-up the frame shows before the document area has its size, and a new book has
    // no stored size: the frame would keep the least size a window can have. Once the area
    // is laid out, such a frame takes three quarters of it.
    QTimer::singleShot(0, this, [this] {
      QMdiArea* room = mdiArea();
      if (!room || isMaximized() || isMinimized() || SizedToBook()) return;
      const QSize area = room->viewport()->size();
      if (area.isEmpty() || (width() >= kLeastRestoredWidth && height() >= kLeastRestoredHeight)) return;
      resize(std::max(width(), area.width() * 3 / 4), std::max(height(), area.height() * 3 / 4));
      KeepInArea();
    });
  }
  if (area) area->setActiveSubWindow(this);
}

void CChildFrame::KeepInArea() {
  QMdiArea* area = mdiArea();
  if (!area || isMaximized() || isMinimized()) return;
  const QRect room = area->viewport()->rect();
  if (room.isEmpty()) return;
  QRect place = geometry();
  place.setSize(place.size().boundedTo(room.size()));
  place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
  place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
  if (place != geometry()) setGeometry(place);
}

void CChildFrame::CascadeFrames(QMdiArea* area) {
  if (!area) return;
  const ArrangingFrames arranging;
  if (theApp) theApp->m_bMaximizeDocuments = 0;
  const QList<QMdiSubWindow*> frames = ArrangedFrames(area);
  if (frames.isEmpty()) return;
  QMdiSubWindow* front = area->activeSubWindow() ? area->activeSubWindow() : frames.back();
  for (QMdiSubWindow* frame : frames)
    if (frame->isMaximized()) frame->showNormal();
  // Each frame lies one title bar below and to the right of the one behind it, all of the
  // same size: the area less the steps, but never under two thirds of it. A run that would
  // leave the area starts again at its top left.
  const QRect room = area->viewport()->rect();
  QStyleOptionTitleBar option;
  option.initFrom(frames.front());
  const int32_t step =
      std::max(16, frames.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frames.front()) + 2);
  const auto count = static_cast<int32_t>(frames.size());
  const int32_t width = std::min(room.width(), std::max(room.width() - step * (count - 1), room.width() * 2 / 3));
  const int32_t height = std::min(room.height(), std::max(room.height() - step * (count - 1), room.height() * 2 / 3));
  const int32_t perRun = 1 + std::min((room.width() - width) / step, (room.height() - height) / step);
  int32_t place = 0;
  for (QMdiSubWindow* frame : frames) {
    if (frame == front) continue;
    const int32_t k = place++ % perRun;
    frame->setGeometry(room.left() + k * step, room.top() + k * step, width, height);
    frame->raise();
  }
  const int32_t k = place % perRun;
  front->setGeometry(room.left() + k * step, room.top() + k * step, width, height);
  front->raise();
  area->setActiveSubWindow(front);
}

void CChildFrame::TileFrames(QMdiArea* area) {
  if (!area) return;
  const ArrangingFrames arranging;
  if (theApp) theApp->m_bMaximizeDocuments = 0;
  area->tileSubWindows();
}

void CChildFrame::ListFramesInMenu(QMenu* menu, QMdiArea* area) {
  if (!menu) return;
  static const char* const kListed = "drafton.windowListItem";
  for (QAction* action : menu->actions())
    if (action->property(kListed).toBool()) delete action;
  if (!area) return;
  QList<QMdiSubWindow*> frames;
  for (QMdiSubWindow* frame : area->subWindowList(QMdiArea::CreationOrder))
    if (!frame->isHidden()) frames.push_back(frame);
  if (frames.isEmpty()) return;
  menu->addSeparator()->setProperty(kListed, true);
  QMdiSubWindow* front = area->currentSubWindow();
  int32_t number = 0;
  for (QMdiSubWindow* frame : frames) {
    ++number;
    // A title's own ampersands are shown, not taken as the item's mnemonic.
    const QString title = frame->windowTitle().replace(QLatin1String("[*]"), QString()).replace(
        QLatin1Char('&'), QLatin1String("&&"));
    const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                     : QStringLiteral("%1 %2").arg(number).arg(title);
    QAction* item = menu->addAction(text);
    item->setProperty(kListed, true);
    item->setCheckable(true);
    item->setChecked(frame == front);
    QObject::connect(item, &QAction::triggered, area, [area, target = QPointer<QMdiSubWindow>(frame)] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      area->setActiveSubWindow(target);
    });
  }
}

void CChildFrame::OnSysCommand(int32_t command) {
  if (command == kSC_NEXTWINDOW || command == kSC_PREVWINDOW) {
    // Ctrl+Tab during a drag would leave the view holding the mouse.
    if (auto* view = qobject_cast<CFGXView*>(QWidget::mouseGrabber() ? QWidget::mouseGrabber()->parentWidget() : nullptr);
        view && view->HasCapture())
      return;
    if (m_pDocument)
      for (int32_t i = 0; i < m_pDocument->ViewCount(); ++i)
        if (m_pDocument->ViewAt(i)->HasCapture()) return;
    if (QMdiArea* area = mdiArea()) {
      const ArrangingFrames arranging;
      if (command == kSC_NEXTWINDOW)
        area->activateNextSubWindow();
      else
        area->activatePreviousSubWindow();
    }
    return;
  }
  if (command != kSC_CLOSE) return;
  uint16_t local = 0;
  if (!MapUniversalToLocal_UIC_Command(kUniversalClose, &local)) return;
  Porvane_Assert(local == kLocalClose, 1,
                 "CChildFrame::OnSysCommand got an incorrect return from MapUniversalToLocal_UIC_Command.");
  uint16_t slot = 0;
  if (!UIC_GetAvailableCommandSlot(local, &slot)) {
    // Until a menu set installs its commands there is no close command to run: the frame
    // closes as the framework's own close does.
    if (UIC_GetAvailableCommandCount() == 0) CloseByCommand();
    return;
  }
  ActiveSketch active(gFrontmostSketch);
  Modal_TerminateAllStatesExcept(kModalKeptByClose);
  int32_t enabled = 0;
  UIC_GetAvailableCommandCurrentAppearance(slot, nullptr, nullptr, &enabled, nullptr);
  if (enabled) UIC_ExecuteCommand(slot);
}

void CChildFrame::OnMDIActivate(bool activate) {
  if (!activate || !m_pDocument) return;
  if (theApp && theApp->MainFrame()) m_pDocument->GetDefaultMenu();
  {
    ActiveSketch active(m_pDocument->GetFrontSketch());
    if (gSketch && gSketch != gFrontmostSketch) Sketch_RegisterFrontmost();
    m_pDocument->UpdateFrameTitles();
  }
  UpdateBookWindowSize();
  if (CFGXView* view = GetView()) view->OnActivateView(true);
}

void CChildFrame::CloseByCommand() {
  CFGXAppDoc* document = m_pDocument;
  if (document && document->Frames().size() == 1) {
    // The last window of a modified document asks first; a failed save keeps it open.
    if (!document->SaveModified()) return;
    document->OnCloseDocument();
  }
  else
    DestroyFrame();
}

void CChildFrame::DestroyFrame() {
  if (m_bDestroying) return;
  m_bDestroying = true;
  const ArrangingFrames arranging;
  const bool wasMaximized = isMaximized();
  if (m_pDocument) m_pDocument->RemoveFrame(this);
  m_pDocument = nullptr;
  QMdiArea* area = mdiArea();
  // The frame next in line comes to the front, as it lay behind this one, and takes its
  // maximised place when this one had it.
  QMdiSubWindow* next = nullptr;
  if (area && area->activeSubWindow() == this)
    for (QMdiSubWindow* frame : ArrangedFrames(area))
      if (frame != this) next = frame;
  hide();
  if (area) area->removeSubWindow(this);
  if (next) {
    if (wasMaximized) next->showMaximized();
    area->setActiveSubWindow(next);
  }
  deleteLater();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // The frame never closes here: the close command decides, and DestroyFrame takes it away.
  event->ignore();
  if (!m_bDestroying) OnSysCommand(kSC_CLOSE);
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  UpdateBookWindowSize();
}

void CChildFrame::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // A frame restored goes back to the place it had, which a smaller window may have left
  // outside the document area: it comes inside once the area has placed it.
  if (!isMaximized() && !isMinimized()) QTimer::singleShot(0, this, [this] { KeepInArea(); });
  if (!theApp || gArrangingFrames > 0) return;
  QMdiArea* area = mdiArea();
  if (!area || !area->activeSubWindow()) return;
  if (isMaximized())
    theApp->m_bMaximizeDocuments = 1;
  else if (!isMinimized())
    theApp->m_bMaximizeDocuments = 0;
}
