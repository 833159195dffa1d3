// The print preview window. The page layout and the pages are the view's: the preview only
// changes the view's page setup (scale, fit to page, large plots), asks the core for the
// page count again, and has QPrintPreviewWidget run the view's page steps for every page.
#include "shell/documents/fgx_preview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QIcon>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "books/print_scale.h"
#include "porvane/os/os_app.h"
#include "port/dialogs/dialog_template.h"
#include "shell/app/fgx_app.h"
#include "sketch/sketch.h"

namespace {

// Positions and sizes are in dialog units, laid out left to right with small gaps: the last button
// ends at 416 + 50 = 466, inside the template's width of 468. Widening one control means moving
// all those to its right. The ids tie each control to controlById and OnCommand; the label has -1
// because nothing looks it up. The letters after & differ from each other, so that each shortcut
// reaches one control.
constexpr std::array kPreviewBarControls = {
    Win_TemplateControl{kID_PreviewPrint, Win_ControlKind::PushButton, u"&Print...", 2, 1, 40, 14},
    Win_TemplateControl{kID_PreviewNext, Win_ControlKind::PushButton, u"&Next Page", 44, 1, 50, 14},
    Win_TemplateControl{kID_PreviewPrev, Win_ControlKind::PushButton, u"Pre&v Page", 96, 1, 50, 14},
    Win_TemplateControl{kID_PreviewZoomIn, Win_ControlKind::PushButton, u"Zoom &In", 148, 1, 42, 14},
    Win_TemplateControl{kID_PreviewZoomOut, Win_ControlKind::PushButton, u"Zoom &Out", 192, 1, 48, 14},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"Scale:", 244, 4, 24, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kID_PreviewScale, Win_ControlKind::Edit, u"", 270, 2, 24, 12},
    Win_TemplateControl{kID_PreviewClose, Win_ControlKind::PushButton, u"&Close", 298, 1, 32, 14},
    Win_TemplateControl{kID_PreviewLargePlots, Win_ControlKind::CheckBox, u"Print &Large Plots", 334, 3, 80, 10},
    Win_TemplateControl{kID_PreviewFitToPage, Win_ControlKind::PushButton, u"&Fit To Page", 416, 1, 50, 14},
};
// Wider than the bar's classic 339 units: this platform's dialog font is wider.
constexpr Win_DialogTemplate kPreviewBarTemplate{237, nullptr, 468, 16, kPreviewBarControls};

// The zoom factors of zoom states 1 and 2. State 0 has no factor of its own: there the pages are
// fitted into the view.
constexpr double kMiddleZoom = 1.0;
constexpr double kInZoom = 2.0;

// The page and zoom buttons show pictures; their texts stay as tool tips and their mnemonics
// as shortcuts.
struct BitmapButton {
  // The number goes into the picture's resource name: 265 is loaded from
  // ":/toolbar/bitmap_265.png".
  int32_t id;
  int bitmap;
};
constexpr BitmapButton kBitmapButtons[] = {
    {kID_PreviewNext, 265}, {kID_PreviewPrev, 1118}, {kID_PreviewZoomIn, 1119}, {kID_PreviewZoomOut, 1120}};
constexpr QSize kBitmapSize(32, 16);

// The pages that the preview's scene holds now, left to right.
std::vector<QGraphicsItem*> PageItems(QGraphicsView* view) {
  std::vector<QGraphicsItem*> pages;
  if (!view || !view->scene()) return pages;
  // The scene lists its items by stacking, not by place, and includes the parts of a page as well.
  // Items without a parent are kept as the pages, and the sort by x makes index 0 the current page
  // and index 1 the one after it, which OnPageClickAt counts on.
  for (QGraphicsItem* item : view->scene()->items())
    if (!item->parentItem()) pages.push_back(item);
  std::sort(pages.begin(), pages.end(),
            [](const QGraphicsItem* a, const QGraphicsItem* b) { return a->sceneBoundingRect().x() < b->sceneBoundingRect().x(); });
  return pages;
}

// The bar of template 237 lives inside the preview; its controls report to the preview.
class CFgxPreviewBar : public Win_TemplateDialog {
 public:
  CFgxPreviewBar(CFgxPreview* preview) : Win_TemplateDialog(kPreviewBarTemplate, preview), m_pPreview(preview) {
    setWindowFlags(Qt::Widget);
  }
  bool OnCommand(int32_t id, int32_t code) override { return m_pPreview->OnCommand(id, code); }
  // Dismissing the bar closes the whole preview, and accepting it does nothing; the usual dialog
  // handling would end the bar alone and leave the window without it.
  void reject() override { m_pPreview->OnPreviewClose(); }
  void accept() override {}

 private:
  CFgxPreview* m_pPreview;
};

}  // namespace

// The order matters: the view begins printing before the preview widget takes the printer from
// m_info, and the paint signal is connected before the first page count, which already draws. The
// window deletes itself when closed, so it has to be created with new.
CFgxPreview::CFgxPreview(CFGXView* view, const CPrintInfo& info, int32_t, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pView(view), m_info(info) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FgxPreview"));
  setWindowTitle(tr("Print Preview"));
  // The old value is kept and not assumed to be 0; End puts it back.
  if (theApp) {
    m_savedInPrintPreview = theApp->m_bInPrintPreview;
    theApp->m_bInPrintPreview = 1;
  }
  // Both sets of bounds are taken once, here. m_extents is later indexed by the largePlots flag,
  // and the check box is enabled only when the two differ.
  if (Sketch* sketch = FrontSketch()) m_bExtentsDiffer = !Print_CompareSketchBounds(sketch, &m_extents[0], &m_extents[1]);
  view->OnBeginPrinting(nullptr, &m_info);

  m_pBar = new CFgxPreviewBar(this);
  for (const BitmapButton& b : kBitmapButtons) {
    auto* button = qobject_cast<QPushButton*>(m_pBar->controlById(b.id));
    if (!button) continue;
    // Read before the text is cleared, as shortcut and tool tip both come from it: "Pre&v Page"
    // gives Alt+V and the tip "Prev Page".
    const QString text = button->text();
    // The text first: a new text sets the button's mnemonic shortcut from it.
    button->setText(QString());
    button->setShortcut(QKeySequence::mnemonic(text));
    button->setToolTip(QString(text).remove(QLatin1Char('&')));
    button->setAccessibleName(button->toolTip());
    button->setIcon(QIcon(QStringLiteral(":/toolbar/bitmap_%1.png").arg(b.bitmap)));
    button->setIconSize(kBitmapSize);
  }
  m_pPages = new QPrintPreviewWidget(m_info.m_pPrinter, this);
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  auto* pagesRow = new QHBoxLayout;
  pagesRow->setContentsMargins(0, 0, 0, 0);
  pagesRow->setSpacing(0);
  pagesRow->addWidget(m_pPages, 1);
  pagesRow->addWidget(m_pScrollBar);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(m_pBar, 0, Qt::AlignLeft);
  column->addLayout(pagesRow, 1);
  connect(m_pPages, &QPrintPreviewWidget::paintRequested, this, &CFgxPreview::PaintPages);
  connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) { OnVScroll(value); });
  // Mouse presses arrive at the graphics view's viewport, not at the view itself, so the filter
  // has to sit there.
  if (QGraphicsView* pageView = PageView()) pageView->viewport()->installEventFilter(this);

  LargePlotsBox()->setEnabled(m_bExtentsDiffer);
  // The box shows the opposite of the flag: it is checked while largePlots is 0. OnLargePlots
  // turns it round in the same way, so the two must change together.
  LargePlotsBox()->setChecked(!view->m_pageSetup.largePlots);
  // A count of 1 is taken as it is, without asking the core, so that there is a valid state until
  // OnActivateView sets the bounds and the scale and has the pages counted. Without a sketch it
  // stays at 1.
  UpdatePageCount(1);
  OnActivateView();
  resize(800, 600);
}

CFgxPreview::~CFgxPreview() { End(); }

QLineEdit* CFgxPreview::ScaleField() const { return qobject_cast<QLineEdit*>(m_pBar->controlById(kID_PreviewScale)); }

QCheckBox* CFgxPreview::LargePlotsBox() const {
  return qobject_cast<QCheckBox*>(m_pBar->controlById(kID_PreviewLargePlots));
}

Sketch* CFgxPreview::FrontSketch() const { return m_pView ? m_pView->GetSketch() : nullptr; }

int32_t CFgxPreview::PagesShown() const { return m_nZoomState == 0 && m_nPages > 1 ? 2 : 1; }

// The highest page that may be the first one shown. With 5 pages it is 5 - 2 + 1 = 4 while two are
// side by side and 5 while one is shown; without pages it is 1. It depends on m_nZoomState and
// m_nPages, so both must be up to date before a page is clamped to it.
int32_t CFgxPreview::LastStartPage() const { return std::max(1, m_nPages - PagesShown() + 1); }

void CFgxPreview::OnActivateView() {
  Sketch* sketch = FrontSketch();
  if (!sketch) return;
  PageSetup& setup = m_pView->m_pageSetup;
  ShowScale();
  // Bounds first, then scale, then page count: each step is to see the result of the one before.
  // OnLargePlots keeps the same order.
  sketch->contentBounds = m_extents[setup.largePlots ? 1 : 0];
  Print_SetupScale(sketch, &setup);
  UpdatePageCount(0);
}

// Takes n as the page count, or asks the core when n is 0, and then redraws. Without a sketch the
// count becomes 0, and the current page still stays at 1.
void CFgxPreview::UpdatePageCount(int32_t n) {
  if (n == 0) {
    Sketch* sketch = FrontSketch();
    n = sketch ? Print_GetPageCount(sketch, &m_pView->m_pageSetup) : 0;
  }
  m_nPages = std::max(0, n);
  // The list grows but does not shrink, and it must hold at least m_nPages entries before
  // ShowPages runs, because PaintPages writes to it by page number without a check.
  if (m_pageScales.size() < static_cast<size_t>(m_nPages)) m_pageScales.resize(static_cast<size_t>(m_nPages), 0.0);
  for (size_t page = 1; page < m_pageScales.size(); ++page) m_pageScales[page] = 0.0;
  m_info.m_nMaxPage = m_nPages;
  // Fewer pages may be left than before: on page 7, a new count of 3 in the two-page view moves to
  // page 2, which shows pages 2 and 3.
  m_nCurrentPage = std::clamp(m_nCurrentPage, 1, LastStartPage());
  ShowPages();
}

void CFgxPreview::ShowPages() {
  // The preview holds only the pages shown, from the current one: two side by side zoomed
  // out, one page zoomed in, which the bar's pages and the scroll bar step through.
  m_pPages->setViewMode(PagesShown() == 2 ? QPrintPreviewWidget::AllPagesView : QPrintPreviewWidget::SinglePageView);
  // This emits paintRequested and so runs PaintPages, which reads the current page, the count and
  // the zoom state; all three must be final before ShowPages is called. Fitting or zooming comes
  // afterwards, when the new pages are in place.
  m_pPages->updatePreview();
  if (m_nZoomState == 0)
    m_pPages->fitInView();
  else
    m_pPages->setZoomFactor(m_nZoomState == 1 ? kMiddleZoom : kInZoom);
  if (QGraphicsView* pageView = PageView()) {
    const Qt::ScrollBarPolicy policy = m_nZoomState == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    pageView->setHorizontalScrollBarPolicy(policy);
    pageView->setVerticalScrollBarPolicy(policy);
  }
  UpdateScrollBar();
  UpdateButtons();
}

void CFgxPreview::UpdateScrollBar() {
  // Setting the range or value would otherwise emit valueChanged, and OnVScroll would call
  // ShowPages, which leads back here.
  const QSignalBlocker blocker(m_pScrollBar);
  if (m_nZoomState != 0) {
    m_pScrollBar->hide();
    return;
  }
  // Two pages side by side need no scroll bar; with 3 pages it appears with the range 1 to 2.
  // Above 32767 pages it stays hidden and the page buttons do the stepping.
  const bool show = m_nPages <= 0x7FFF && m_nPages > PagesShown();
  m_pScrollBar->setRange(1, LastStartPage());
  m_pScrollBar->setPageStep(1);
  m_pScrollBar->setValue(m_nCurrentPage);
  m_pScrollBar->setVisible(show);
  update();
}

void CFgxPreview::UpdateButtons() {
  // The same limit as in OnNextPage, so that the button is enabled exactly when it can step on.
  const int32_t last = m_nZoomState == 0 ? LastStartPage() : std::max(1, m_nPages);
  if (QWidget* next = m_pBar->controlById(kID_PreviewNext)) next->setEnabled(m_nCurrentPage < last);
  if (QWidget* prev = m_pBar->controlById(kID_PreviewPrev)) prev->setEnabled(m_nCurrentPage > 1);
  if (QWidget* in = m_pBar->controlById(kID_PreviewZoomIn)) in->setEnabled(m_nZoomState < 2);
  if (QWidget* out = m_pBar->controlById(kID_PreviewZoomOut)) out->setEnabled(m_nZoomState > 0);
}

void CFgxPreview::ShowScale() {
  if (!m_pView) return;
  // Showing the scale must not count as typing. If it did, a fitted scale of 87.9, shown as 87,
  // would go through OnScaleChanged, which would switch fit to page off and make the scale 87. The
  // flag turns away a change report that arrives in spite of the blocked signals.
  const QSignalBlocker blocker(ScaleField());
  m_bSettingScale = true;
  ScaleField()->setText(QString::number(static_cast<int64_t>(std::trunc(m_pView->m_pageSetup.scalePercent))));
  m_bSettingScale = false;
}

void CFgxPreview::Redraw() { ShowPages(); }

bool CFgxPreview::OnCommand(int32_t id, int32_t code) {
  // Commands of the scale field are all taken as handled, but only a change of its text has an
  // effect. The other controls react to clicks alone.
  if (id == kID_PreviewScale) {
    if (code == kWinEN_Change) OnScaleChanged();
    return true;
  }
  if (code != kWinBN_Clicked) return false;
  switch (id) {
    case kID_PreviewPrint: OnPreviewPrint(); return true;
    case kID_PreviewNext: OnNextPage(); return true;
    case kID_PreviewPrev: OnPrevPage(); return true;
    case kID_PreviewZoomIn: OnZoomIn(); return true;
    case kID_PreviewZoomOut: OnZoomOut(); return true;
    case kID_PreviewClose: OnPreviewClose(); return true;
    case kID_PreviewLargePlots: OnLargePlots(); return true;
    case kID_PreviewFitToPage: OnFitToPage(); return true;
    default: return false;
  }
}

void CFgxPreview::OnZoomIn() {
  if (m_nZoomState >= 2) return;
  // No clamp is needed here: zooming in can only raise LastStartPage, so the current page stays in
  // range.
  ++m_nZoomState;
  ShowPages();
}

void CFgxPreview::OnZoomOut() {
  if (m_nZoomState <= 0) return;
  --m_nZoomState;
  // Clamped after the zoom has changed, because the limit depends on it: from page 5 of 5 alone,
  // zooming out to two pages moves to page 4, so that 4 and 5 are shown.
  m_nCurrentPage = std::clamp(m_nCurrentPage, 1, LastStartPage());
  ShowPages();
}

void CFgxPreview::OnPageClick() {
  // Clicks go round through the states 0, 1, 2 and back to 0, unlike the zoom buttons, which stop
  // at either end.
  m_nZoomState = (m_nZoomState + 1) % 3;
  m_nCurrentPage = std::clamp(m_nCurrentPage, 1, LastStartPage());
  ShowPages();
}

void CFgxPreview::OnPageClickAt(const QPoint& at) {
  QGraphicsView* view = PageView();
  if (!view) return;
  // The page clicked and the place on it, as a share of its width and height; a click
  // beside the pages does nothing.
  const QPointF clicked = view->mapToScene(at);
  const std::vector<QGraphicsItem*> pages = PageItems(view);
  int32_t index = -1;
  QPointF share;
  for (size_t i = 0; i < pages.size() && index < 0; ++i) {
    const QRectF r = pages[i]->sceneBoundingRect();
    // An empty rectangle is passed over, as the share below divides by its width and height.
    if (!r.contains(clicked) || r.isEmpty()) continue;
    index = static_cast<int32_t>(i);
    share = QPointF((clicked.x() - r.left()) / r.width(), (clicked.y() - r.top()) / r.height());
  }
  if (index < 0) return;
  // Zooming in on the second of two pages makes it the page shown.
  if (m_nZoomState == 0) m_nCurrentPage = std::min(m_nCurrentPage + index, std::max(1, m_nPages));
  OnPageClick();
  if (m_nZoomState == 0) return;
  // The pages are looked up again because OnPageClick has rebuilt the preview; the items found
  // before must not be used any more. The share carries the place over: a click a quarter across
  // the old page centres the view a quarter across the new one.
  const std::vector<QGraphicsItem*> shown = PageItems(view);
  if (shown.empty()) return;
  const QRectF r = shown.front()->sceneBoundingRect();
  view->centerOn(r.left() + share.x() * r.width(), r.top() + share.y() * r.height());
}

// Found by its type inside Qt's widget, so the result can be null, and callers check it.
QGraphicsView* CFgxPreview::PageView() const { return m_pPages->findChild<QGraphicsView*>(); }

void CFgxPreview::OnNextPage() {
  const int32_t last = m_nZoomState == 0 ? LastStartPage() : std::max(1, m_nPages);
  if (m_nCurrentPage >= last) return;
  ++m_nCurrentPage;
  ShowPages();
}

void CFgxPreview::OnPrevPage() {
  if (m_nCurrentPage <= 1) return;
  --m_nCurrentPage;
  ShowPages();
}

void CFgxPreview::OnVScroll(int32_t page) {
  // The scroll bar is hidden while zoomed in, and its range belongs to the two-page view, so a
  // value is ignored then.
  if (m_nZoomState != 0) return;
  m_nCurrentPage = std::clamp(page, 1, LastStartPage());
  for (double& scale : m_pageScales) scale = 0.0;
  ShowPages();
}

void CFgxPreview::OnFitToPage() {
  Sketch* sketch = FrontSketch();
  if (!sketch) return;
  PageSetup& setup = m_pView->m_pageSetup;
  // With the fit requested, Print_SetupScale runs before the scale is shown and stored, so that
  // both take the value it leaves in the setup. The sketch keeps it without its fraction, matching
  // the field: 87.9 is stored as 87.
  setup.fitToPage = 1;
  setup.furtherOption = 0;
  Print_SetupScale(sketch, &setup);
  ShowScale();
  sketch->printSetup.fitToPage = 1;
  sketch->printSetup.scalePercent = std::trunc(setup.scalePercent);
  UpdatePageCount(0);
  Redraw();
}

void CFgxPreview::OnScaleChanged() {
  Sketch* sketch = FrontSketch();
  // The guard also covers the correction below: putting the allowed value into the field reports a
  // change again, which must not start a second pass.
  if (m_bSettingScale || !sketch) return;
  PageSetup& setup = m_pView->m_pageSetup;
  // A typed scale ends fit to page, first in the view's setup and, at the end, in the sketch's
  // own.
  setup.fitToPage = 0;
  setup.furtherOption = 0;
  // What is not a number counts as 0, like an empty field.
  bool ok = false;
  int32_t value = ScaleField()->text().trimmed().toInt(&ok);
  if (!ok) value = 0;
  // The two ends are treated differently: too large a value becomes the maximum, but too small a
  // one becomes the default, not the minimum. The field is rewritten to show the value used. As
  // this runs on each change of the text, it also applies to a number that is only half typed.
  if (value < kPreviewMinScale || value > kPreviewMaxScale) {
    value = value > kPreviewMaxScale ? kPreviewMaxScale : kPreviewDefaultScale;
    m_bSettingScale = true;
    ScaleField()->setText(QString::number(value));
    m_bSettingScale = false;
    OS_Beep();
  }
  setup.scalePercent = value;
  Print_SetupScale(sketch, &setup);
  UpdatePageCount(0);
  sketch->printSetup.scalePercent = value;
  sketch->printSetup.fitToPage = 0;
  Redraw();
}

void CFgxPreview::OnLargePlots() {
  Sketch* sketch = FrontSketch();
  if (!sketch) return;
  PageSetup& setup = m_pView->m_pageSetup;
  // Checked means 0 here, the reverse of what the field's name suggests; the flag then picks the
  // matching bounds from m_extents.
  setup.largePlots = LargePlotsBox()->isChecked() ? 0 : 1;
  sketch->printSetup.largePlots = setup.largePlots;
  sketch->contentBounds = m_extents[setup.largePlots ? 1 : 0];
  Print_SetupScale(sketch, &setup);
  ShowScale();
  UpdatePageCount(0);
  Redraw();
}

void CFgxPreview::OnPreviewClose() { close(); }

void CFgxPreview::OnPreviewPrint() {
  // The view is copied first and the lambda holds only that copy, since the preview may be deleted
  // by the time it runs. Closing calls End, so the view has ended its preview before printing
  // begins. With the view as the timer's context, nothing runs if the view goes first.
  const QPointer<CFGXView> view = m_pView;
  close();
  // The print command runs after the preview is gone, as a command of its own.
  if (view) QTimer::singleShot(0, view, [view] { view->OnFilePrint(); });
}

// Draws just the pages shown, from the current one: at page 4 of 5 these are 4 and 5 zoomed out,
// and 4 alone zoomed in. With no pages the loop does not run.
void CFgxPreview::PaintPages(QPrinter* printer) {
  if (!m_pView || m_bEnded) return;
  QPainter painter;
  if (!painter.begin(printer)) return;
  // A copy, so that the page number, printer and drawing area set for this pass do not stay in
  // m_info, which goes to the view again at the end.
  CPrintInfo info = m_info;
  info.m_pPrinter = printer;
  info.m_bPreview = true;
  // Only the size of the printable area is used; the rectangle itself starts at 0,0.
  const QRect draw(QPoint(0, 0), printer->pageRect(QPrinter::DevicePixel).size().toSize());
  const int32_t last = std::min(m_nPages, m_nCurrentPage + PagesShown() - 1);
  for (int32_t page = m_nCurrentPage; page <= last; ++page) {
    info.m_nCurPage = page;
    // Set anew for each page, because the view may clear it in OnPrepareDC to say that there is
    // nothing more to print.
    info.m_bContinuePrinting = true;
    m_pView->OnPrepareDC(&painter, &info);
    if (!info.m_bContinuePrinting) break;
    // A new page is begun only between two pages, and only once the view has agreed to go on;
    // otherwise an empty page would be shown.
    if (page > m_nCurrentPage) printer->newPage();
    info.m_rectDraw = draw;
    m_pView->OnPrint(&painter, &info);
    m_pageScales[static_cast<size_t>(page - 1)] = Print_GetScale();
  }
  painter.end();
}

void CFgxPreview::End() {
  // Reached from closeEvent and again from the destructor, but the view may be told only once. The
  // flag is set before the view is called, and it also stops PaintPages from drawing after the
  // end.
  if (m_bEnded) return;
  m_bEnded = true;
  if (m_pView) m_pView->OnEndPrintPreview(&m_info);
  if (theApp) theApp->m_bInPrintPreview = m_savedInPrintPreview;
}

void CFgxPreview::closeEvent(QCloseEvent* event) {
  End();
  event->accept();
}

bool CFgxPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The position is relative to the viewport, as mapToScene expects. The press is consumed, even
    // beside the pages, so the graphics view does not act on it as well.
    OnPageClickAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
