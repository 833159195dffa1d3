// The script view. Rows are measured when the list is filled or the text size changes, never
// while painting; painting fetches each visible row's notation from the core and frees it.
#include "shell/bars/script_view_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "port/render/drawing_window.h"
#include "port/text/mfs_gdi.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mfs.h"
#include "scripts/script.h"
#include "scripts/script_view.h"
#include "shell/documents/script_print.h"
#include "shell/bars/script_step_list.h"
#include "sketch/sketch.h"

namespace {

constexpr char16_t kHelpText[] =
    u"Choose a custom tool to display its Script View.\n\nWhen viewing a script--\n\nDouble-click Givens or "
    u"Steps to change Properties.\n\nDrag Givens up and down to change order.\n\nRight-click Givens or Steps for "
    u"context menu.\n\nType comments to annotate the tool.";

// Rectangles are in dialog units. The status (36 to 155 across) lies over the Apply label and the
// two step buttons, and the help text covers the whole area, so ShowScriptControls and
// StatusHasChanged must keep overlapping controls from showing together. The two Custom entries
// only hold the places that InitControls fills with the editor and the step list.
constexpr Win_TemplateControl kScriptViewControls[] = {
    {kScriptView_CommentID, Win_ControlKind::Custom, u"", 4, 4, 151, 30},
    {kScriptView_StepListID, Win_ControlKind::Custom, u"", 4, 36, 151, 94},
    {kScriptView_SmallerID, Win_ControlKind::PushButton, u"-", 4, 134, 15, 12},
    {kScriptView_LargerID, Win_ControlKind::PushButton, u"+", 20, 134, 15, 12},
    {kScriptView_ApplyLabelID, Win_ControlKind::Static, u"Apply:", 36, 136, 25, 10,
     kWinStyle_Hidden | kWinStyle_NoWrap},
    {kScriptView_NextStepID, Win_ControlKind::PushButton, u"Next Step", 62, 134, 48, 12, kWinStyle_Hidden},
    {kScriptView_AllStepsID, Win_ControlKind::PushButton, u"All Steps", 111, 134, 44, 12, kWinStyle_Hidden},
    {kScriptView_StatusID, Win_ControlKind::Static, u"", 36, 132, 119, 28},
    {kScriptView_HelpTextID, Win_ControlKind::Static, kHelpText, 4, 4, 151, 156},
};
// The widest control plus its left offset repeated on the right: 4 + 151 + 4 = 159. The height
// follows the help text in the same way: 4 + 156 + 4 = 164.
constexpr int16_t kTemplateWidth = 159;
constexpr int16_t kTemplateHeight = 164;

// Control id, anchors, minimum height; the comment heads the upper group and the list, which
// takes the height change, the lower one.
constexpr DialogResizeRow kScriptViewResizeTable[] = {
    {kScriptView_CommentID, 129, 18},  {kScriptView_StepListID, 273, 36}, {kScriptView_StatusID, 33, 0},
    {kScriptView_ApplyLabelID, 36, 0}, {kScriptView_NextStepID, 36, 0},   {kScriptView_AllStepsID, 36, 0},
    {kScriptView_LargerID, 32, 0},     {kScriptView_SmallerID, 32, 0},    {kScriptView_HelpTextID, 17, 0},
    {0, 0, 0},
};

// Tool tips and status texts ("tip\nstatus").
struct ControlTip {
  int32_t id;
  const char16_t* text;
};
// InitControls splits each text at its first line break: the part before becomes the tool tip, the
// rest the status tip.
constexpr ControlTip kTips[] = {
    {kScriptView_CommentID, u"Tool comment\nEnter or edit a comment describing the tool"},
    {kScriptView_StepListID,
     u"Double-click for Properties; right-click for context menu\nDouble-click for Properties; right-click for "
     u"context menu"},
    {kScriptView_NextStepID, u"Apply next step of tool\nClick to apply the next step of the tool"},
    {kScriptView_StatusID, u"Tool status\nTool status"},
    {kScriptView_AllStepsID, u"Apply all remaining steps\nClick to apply all the remaining steps"},
};

// The status call receives the buffer without its length, so this must hold the longest text the
// core writes, terminator included.
constexpr int32_t kStatusUnits = 256;
// Laid over the finished row with a bitwise AND, so white paper turns into exactly this colour
// while black notation stays black.
constexpr QRgb kDoneTint = qRgb(153, 204, 255);
constexpr QRgb kCurrentFrame = qRgb(255, 128, 128);
constexpr int kCurrentFramePen = 3;

// The one registered view. A second one never replaces it, and the destructor clears it only when
// it points to the view being destroyed.
CScriptView* gScriptViewWindow = nullptr;

// Limits a pen position to 16 bits instead of letting it wrap: 40000 becomes 32767, where a plain
// cast would give -25536.
int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

// Whether the core has the statement to answer for (its queries are fatal otherwise).
bool CoreHasStatement(int32_t statement) {
  // The order matters: with no shown script the count is never asked for. Statements count from 1,
  // so callers holding a row pass row + 1.
  return ScriptView_GetShownScript() && statement >= 1 && statement <= ScriptView_GetStatementCount();
}

}  // namespace

CScriptView::CScriptView(QWidget* parent) : QDockWidget(QStringLiteral("Script View"), parent) {
  setObjectName(QStringLiteral("ScriptView"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_surface = new QWidget(this);
  m_surface->setObjectName(QStringLiteral("ScriptViewSurface"));
  // Without tracking, the surface would get move events only while a button is held, and the
  // splitter cursor could not appear on hovering.
  m_surface->setMouseTracking(true);
  BuildControls(m_surface, kScriptViewControls);
  m_defaultSize = Win_MapDialogRect(m_surface, 0, 0, kTemplateWidth, kTemplateHeight).size();
  m_surface->resize(m_defaultSize);
  // A floating view can be made larger from any edge, never smaller than its template.
  m_surface->setMinimumSize(m_defaultSize);
  // The size the controls are currently laid out for. DoResize takes it along with the new size,
  // so it must match the template before the first resize is handled.
  m_sizeLaidOut[0] = m_defaultSize.width();
  m_sizeLaidOut[1] = m_defaultSize.height();
  setWidget(m_surface);
  InitControls();
  setWindowTitle(QStringLiteral("Script View"));
  // Installed only after InitControls has filled the resize table and created the editor and the
  // list, since the filter uses all three.
  m_surface->installEventFilter(this);
  // A second view is reported and stays unregistered, though its controls are already built;
  // Instance() goes on returning the first.
  if (gScriptViewWindow) {
    Porvane_Assert(false, 1, "CScriptView::Create when there is already a script view.");
    return;
  }
  gScriptViewWindow = this;
  Port_SetScriptViewWindow(this);
}

CScriptView::~CScriptView() {
  m_timer->stop();
  if (gScriptViewWindow == this) {
    gScriptViewWindow = nullptr;
    Port_SetScriptViewWindow(nullptr);
  }
  // The surface is a child and is destroyed after this body, so its events are cut off before the
  // members that the filter works on are gone.
  m_surface->removeEventFilter(this);
}

CScriptView* CScriptView::Instance() { return gScriptViewWindow; }

void CScriptView::InitControls() {
  // Sets every attribute, so it has to come before the two lines that give size and script level
  // their own values.
  MFS_Style_SetAllAttributes(&m_textStyle, 1);
  m_textStyle.attr[kMFSStyle_Size] = 12;
  m_textStyle.attr[kMFSStyle_ScriptLevel] = 0;
  m_resizeTable.assign(std::begin(kScriptViewResizeTable), std::end(kScriptViewResizeTable));

  for (const ControlTip& tip : kTips)
    if (QWidget* control = controlById(tip.id)) {
      const QString text = QString::fromUtf16(tip.text);
      control->setToolTip(text.section(u'\n', 0, 0));
      control->setStatusTip(text.section(u'\n', 1));
    }
  if (auto* help = qobject_cast<QLabel*>(controlById(kScriptView_HelpTextID))) {
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  if (auto* status = qobject_cast<QLabel*>(controlById(kScriptView_StatusID))) {
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

  // The comment: several lines, Return starts a new one.
  m_pComment = new QPlainTextEdit(m_surface);
  m_pComment->setObjectName(QStringLiteral("ScriptComment"));
  m_pComment->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ReplaceControl(controlById(kScriptView_CommentID), m_pComment);
  connect(m_pComment, &QPlainTextEdit::textChanged, this,
          [this] { OnCommand(kScriptView_CommentID, kWinEN_Change); });

  m_pStepList = new CScriptStepListBox(this, m_surface);
  m_pStepList->setObjectName(QStringLiteral("ScriptStepList"));
  m_pStepList->AttachDlgItem(controlById(kScriptView_StepListID));
  // The list starts 2 pixels below the comment, keeping its other edges.
  const QRect list = m_pStepList->geometry();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. A comment at top 10 with
  // height 50 has bottom() 59, so the list starts at 62 and rows 60 and 61 form the gap that
  // serves as the splitter.
  const int top = m_pComment->geometry().bottom() + 1 + 2;
  m_pStepList->setGeometry(list.left(), top, list.width(), list.bottom() + 1 - top);

  // Starts in the empty state with the help text showing. It works on both the comment editor and
  // the step list, so it cannot come earlier.
  ActivateNewView(0, nullptr);
  // The timer runs for the life of the view, hidden or not; OnTimer itself decides whether there
  // is anything to do.
  if (!m_timer) {
    m_timer = new QTimer(this);
    m_timer->setInterval(kScriptView_RepeatMs);
    connect(m_timer, &QTimer::timeout, this, &CScriptView::OnTimer);
  }
  if (!m_timer->isActive()) m_timer->start();
}

// ---- the services

bool CScriptView::WindowIsVisible() const { return isVisible(); }

void CScriptView::ShowWindow(bool show) {
  if (isVisible() == show) return;
  if (show) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    QDockWidget::show();
  } else {
    QDockWidget::hide();
  }
}

void CScriptView::ActivateNewView(int32_t statementCount, const char16_t* comment) {
  const int32_t n = std::max<int32_t>(statementCount, 0);
  // Taken before SetSteps overwrites the old count. Going from 5 statements to 0 hides the view;
  // going from 0 to 0, as at start-up, leaves it as it is with the help text. Negative counts act
  // as 0.
  const bool hideView = n == 0 && m_statementCount > 0;
  SetSteps(n);
  if (n > 0) {
    // setPlainText emits textChanged before it returns, which leads to OnCommentChange. The flag
    // keeps this filling from marking the script as changed.
    m_settingComment = true;
    m_pComment->setPlainText(comment ? QString::fromUtf16(comment) : QString());
    m_settingComment = false;
  } else if (comment && *comment) {
    Porvane_Assert(false, 1, "ActivateNewView found an unexpected comment.");
  }
  ShowScriptControls(n > 0);
  if (hideView)
    ShowWindow(false);
  else
    m_surface->update();
}

void CScriptView::ShowScriptControls(bool script) {
  // Shows everything first, including controls that overlap; the StatusHasChanged call below then
  // hides either the status or the step buttons. That call reads m_statementCount, so SetSteps
  // must have run before.
  for (const int32_t id : {kScriptView_StatusID, kScriptView_ApplyLabelID, kScriptView_CommentID,
                           kScriptView_AllStepsID, kScriptView_StepListID, kScriptView_NextStepID,
                           kScriptView_LargerID, kScriptView_SmallerID})
    if (QWidget* control = controlById(id)) control->setVisible(script);
  if (QWidget* help = controlById(kScriptView_HelpTextID)) help->setVisible(!script);
  // Which of the status and the step buttons shows is the status's to say.
  if (script) StatusHasChanged();
}

void CScriptView::SetTitle(const char16_t* title) {
  const QString text = QString::fromUtf16(title ? title : u"");
  // The dock's title is its caption, floating or docked.
  setWindowTitle(text);
}

void CScriptView::SetSteps(int32_t statementCount, int32_t currentStatement) {
  // A refill empties the list and so loses its scroll position; scrolling comes after it.
  if (statementCount > 0) SetSteps(statementCount);
  // Zero or less means no change for either argument: a count of 0 keeps the present rows rather
  // than clearing them, and a current statement of 0 does not scroll.
  if (currentStatement > 0) m_pStepList->ScrollToStatement(currentStatement);
  m_pStepList->viewport()->update();
}

void CScriptView::SetSteps(int32_t count) {
  // Until the new count is set, the list still has its old rows while m_statementCount is 0, and
  // OnDrawItem would report each painted row as invalid. Holding back updates prevents that.
  m_pStepList->setUpdatesEnabled(false);
  m_statementCount = 0;
  // A size of 1 by 1 stands for every row that MeasureSteps cannot measure, for instance when no
  // script is shown.
  m_stepSizes.assign(static_cast<size_t>(std::max(count, 0)), {1, 1});
  MeasureSteps();
  m_statementCount = std::max(count, 0);
  m_pStepList->setUpdatesEnabled(true);
  if (m_statementCount == 0) {
    m_settingComment = true;
    m_pComment->clear();
    m_settingComment = false;
  }
  ApplyStepSizes();
}

void CScriptView::MeasureSteps() {
  const int32_t count = static_cast<int32_t>(m_stepSizes.size());
  if (count == 0 || !ScriptView_GetShownScript()) return;
  // Nothing is drawn into this single pixel; it only gives the painter a device, so that rows can
  // be measured outside a paint event.
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter dc(&image);
  dc.setFont(m_pStepList->font());
  ActiveFrontmostSketch front;
  OS_DrawingWindow window;
  MFSDrawContext context{};
  MFS_OS_InitContextForDC(&context, &window, &dc, &m_textStyle, 0);
  MFSDrawContext measuring = context;
  MFS_OS_BeginMeasuring(&measuring);
  MFS_OS_RealizeFontStyle(&measuring);
  for (int32_t row = 0; row < count; ++row) {
    std::array<int32_t, 2>& size = m_stepSizes[static_cast<size_t>(row)];
    size = {1, 1};
    if (!CoreHasStatement(row + 1)) continue;
    int32_t blank = 0;
    // Each call hands over a tree that the caller must dispose of. A row without a tree but with a
    // blank kind is a separator.
    const MemRef tree = ScriptView_GetStatementDisplayMFS(row + 1, &blank, nullptr);
    if (tree) {
      MFS_RecalculateMetrics(tree, &context);
      const MFSMetrics& m = MFS_Node(tree)->metrics;
      // The 4 extra pixels are the 2 above and 2 below that OnDrawItem counts on when it places
      // the baseline. Ascent 12 and descent 4 give a row of 20.
      size = {m.width, m.ascent + m.descent + 4};
      MFS_DisposeSubexpression(tree);
    } else if (blank) {
      size = {1, kScriptView_SeparatorHeight};
    }
  }
  MFS_OS_EndMeasuring(&measuring);
  MFS_OS_ReleaseContextForDC(&context);
}

void CScriptView::ApplyStepSizes() {
  int32_t widest = 0;
  for (int32_t row = 0; row < m_statementCount; ++row) widest = std::max(widest, m_stepSizes[static_cast<size_t>(row)][0]);
  m_horizontalExtent = widest + 20;
  // Refilling starts the list at its top; the rows keep their place.
  QScrollBar* bar = m_pStepList->verticalScrollBar();
  const int top = bar->value();
  m_pStepList->Fill(m_statementCount);
  // The scroll bar limits the value to its new range, so a list that became shorter ends up at its
  // last rows.
  bar->setValue(top);
  m_pStepList->viewport()->update();
  // Once the rows and the view's layout have settled; several refills in a row fit once.
  if (!m_fitPending) {
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] { FitRowsInWidth(); });
  }
}

void CScriptView::FitRowsInWidth() {
  // Cleared before any early return; otherwise ApplyStepSizes would never schedule another fit.
  m_fitPending = false;
  // A floating view widens so that its steps read whole, as far as its screen allows and
  // never beyond two thirds of it; the list scrolls sideways only past that.
  if (!isFloating() || m_statementCount == 0) return;
  const int missing = m_horizontalExtent - m_pStepList->viewport()->width();
  if (missing <= 0) return;
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return;
  const QRect room = shown->availableGeometry();
  const int frame = frameGeometry().width() - width();
  // With width 240, viewport 220 and extent 300, 80 are missing and the view wants 320. On a
  // screen 1200 wide with a frame of 10, the limit is 800 - 10 = 790, so an extent of 1500 would
  // stop there. The view is never narrowed here.
  const int wanted = std::min(width() + missing, room.width() * 2 / 3 - frame);
  if (wanted <= width()) return;
  resize(wanted, height());
  // A view that would now reach past the screen's right edge moves left instead.
  const int over = frameGeometry().right() - room.right();
  // The left edge of the screen wins: a view is not pushed past it even if its right side still
  // reaches out.
  if (over > 0) move(std::max(room.left(), frameGeometry().left() - over), frameGeometry().top());
}

std::array<int32_t, 2> CScriptView::CalculateStepSize(int32_t row) const {
  // The sizes are checked as well as the count because SetSteps changes the two at different
  // moments. An invalid row is reported and gets an empty size.
  if (row < 0 || row >= m_statementCount || row >= static_cast<int32_t>(m_stepSizes.size())) {
    Porvane_Assert(false, 1, "ScriptView::CalculateStepSize() called for an invalid iStepIndex");
    return {0, 0};
  }
  return m_stepSizes[static_cast<size_t>(row)];
}

void CScriptView::StatusHasChanged() {
  // Before any sketch is frontmost (start-up, the last document closed) there is no status
  // to show; that is not worth a report to the user.
  Porvane_Assert(gFrontmostSketch != nullptr, 0, "CScriptView::StatusHasChanged called with gSketch not targeted.");
  int32_t ready = 0;
  char16_t text[kStatusUnits] = {};
  ScriptView_GetCurrentStatus(&ready, text);
  const bool script = m_statementCount > 0;
  auto* status = qobject_cast<QLabel*>(controlById(kScriptView_StatusID));
  // The text is replaced only when it will be seen. When a step is ready, the label and the step
  // buttons take its place; with no statements, both sides stay hidden.
  if (status && !ready) status->setText(QString::fromUtf16(text));
  if (status) status->setVisible(script && !ready);
  for (const int32_t id : {kScriptView_ApplyLabelID, kScriptView_NextStepID, kScriptView_AllStepsID})
    if (QWidget* control = controlById(id)) control->setVisible(script && ready);
  m_surface->update();
}

// OnCommentChange only marks the script as changed and passes no text on, so this is where the
// typed comment is read back. Lines are separated by a single line feed.
std::u16string CScriptView::EditedComment() const { return m_pComment->toPlainText().toStdU16String(); }

// ---- drawing

void CScriptView::SetBold(int32_t statement, bool on) {
  // Statements count from 1, so 0 can mean that none is bold. Mismatched calls are reported but
  // still take effect: the newest bold replaces the former one, and any unbold clears it.
  if (on) {
    if (m_boldStatement) Porvane_Assert(false, 1, "CScriptView::SetBold called to bold two steps at once.");
    m_boldStatement = statement;
  } else {
    if (!m_boldStatement)
      Porvane_Assert(false, 1, "CScriptView::SetBold called to unbold when there's no bold statement.");
    else if (m_boldStatement != statement)
      Porvane_Assert(false, 1, "CScriptView::SetBold called to unbold the wrong statement.");
    m_boldStatement = 0;
  }
  // repaint() draws before it returns, unlike update(), so the row has changed on screen by the
  // time the caller goes on.
  m_pStepList->viewport()->repaint();
}

void CScriptView::OnDrawItem(const Win_DrawItem& item) {
  if (item.itemId < 0) return;
  if (item.itemId >= m_statementCount) {
    Porvane_Assert(false, 1, "ScriptView::OnDrawItem() called for an invalid iStepIndex");
    return;
  }
  QPainter* dc = item.dc;
  const QRect& r = item.rect;
  dc->fillRect(r, m_pStepList->palette().color(QPalette::Base));
  const int32_t statement = item.itemId + 1;
  // The background is already filled, so a row the core cannot answer for shows as empty paper.
  if (!CoreHasStatement(statement)) return;
  ActiveFrontmostSketch front;
  int32_t blank = 0;
  int32_t mark = 0;
  const MemRef tree = ScriptView_GetStatementDisplayMFS(statement, &blank, &mark);
  const int top = r.top();
  const int bottom = r.top() + r.height();  // the first pixel below the row
  dc->setBackgroundMode(Qt::TransparentMode);
  if (blank == 0) {
    if (!tree) return;
    // The weight is changed in a copy, so bold affects this row alone. The row keeps the size
    // measured in the normal style.
    MFS_Style style = m_textStyle;
    if (statement == m_boldStatement) style.attr[kMFSStyle_Weight] = 2;
    OS_DrawingWindow window;
    MFSDrawContext context{};
    MFS_OS_InitContextForDC(&context, &window, dc, &style, 0);
    // The tree is freshly fetched, so its metrics must be computed in this row's style before
    // ascent and descent are read.
    MFS_RecalculateMetrics(tree, &context);
    const MFSMetrics& m = MFS_Node(tree)->metrics;
    context.penX = Clamp16(r.left() + kScriptView_RowInset);
    // Centres the notation between the 2-pixel margins. For a row from 100 to 120 with ascent 12
    // and descent 4: (102 + 118 + 12 - 4) / 2 = 114, so the notation spans 102 to 118.
    context.penY = Clamp16((top + 2 + bottom - 2 + m.ascent - m.descent) / 2);
    MFS_Render(tree, &context, nullptr);
    MFS_OS_ReleaseContextForDC(&context);
    MFS_DisposeSubexpression(tree);
    if (mark == kStatement_Done) {
      dc->save();
      // The AND needs the notation and the background already in place, which is why the tint
      // comes after rendering.
      dc->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      dc->fillRect(r, QColor(kDoneTint));
      dc->restore();
    } else if (mark == kStatement_Current) {
      dc->save();
      dc->setPen(QPen(QColor(kCurrentFrame), kCurrentFramePen, Qt::SolidLine, Qt::FlatCap));
      // A pen 3 wide covers one pixel on either side of its line. In a row from 100 to 120 the
      // lines at 101 and 118 fill 100 to 102 and 117 to 119, staying inside the row.
      const int upper = top + 1;
      const int lower = bottom - 2;
      dc->drawLine(r.left(), upper, r.left() + r.width(), upper);
      dc->drawLine(r.left(), lower, r.left() + r.width(), lower);
      dc->drawLine(r.left() + 1, upper, r.left() + 1, lower);
      dc->restore();
    }
    return;
  }
  if (tree) {
    Porvane_Assert(false, 1, "OnDrawItem was passed a node when it shouldn't have one.");
    // A separator should come without a tree, but if one arrives it still belongs to this method
    // and must be released.
    MFS_DisposeSubexpression(tree);
  }
  dc->save();
  dc->setPen(QPen(Qt::black, 1, blank == kStatementBlank_BetweenGivens ? Qt::DotLine : Qt::SolidLine));
  dc->drawLine(r.left(), top + 2, r.left() + r.width() - 1, top + 2);
  dc->restore();
}

// ---- text size

void CScriptView::ChangeTextSize(int direction) {
  // The core changes the style in place. When it answers zero, the costly remeasuring is skipped.
  // Any direction that is not positive counts as smaller.
  if (!ScriptView_ChangeTextSize(&m_textStyle, direction > 0 ? 1 : 0)) return;
  // Must precede ApplyStepSizes, which takes the widest row and the list's rows from the sizes
  // stored here.
  MeasureSteps();
  ApplyStepSizes();
}

void CScriptView::OnTimer() {
  if (!isVisible()) return;
  const auto* larger = qobject_cast<QPushButton*>(controlById(kScriptView_LargerID));
  const auto* smaller = qobject_cast<QPushButton*>(controlById(kScriptView_SmallerID));
  int direction = 0;
  // Polling the pressed state makes the size go on changing while a button is held. A press too
  // short to meet a tick still counts through its click in OnCommand.
  if (larger && larger->isDown())
    direction = 1;
  else if (smaller && smaller->isDown())
    direction = -1;
  if (!direction) return;
  ChangeTextSize(direction);
  m_pStepList->viewport()->repaint();
}

int CScriptView::RepeatInterval() const { return m_timer && m_timer->isActive() ? m_timer->interval() : 0; }

// ---- commands

bool CScriptView::OnCommand(int32_t id, int32_t code) {
  // True means that the id belongs to this view, even when the notification code is one it
  // ignores.
  switch (id) {
    case kScriptView_NextStepID:
      if (code == kWinBN_Clicked) OnNextStep();
      return true;
    case kScriptView_AllStepsID:
      if (code == kWinBN_Clicked) OnAllSteps();
      return true;
    case kScriptView_LargerID:
      if (code == kWinBN_Clicked) ChangeTextSize(1);
      return true;
    case kScriptView_SmallerID:
      if (code == kWinBN_Clicked) ChangeTextSize(-1);
      return true;
    case kScriptView_CommentID:
      if (code == kWinEN_Change) OnCommentChange();
      return true;
    default:
      return false;
  }
}

void CScriptView::OnNextStep() {
  if (!gFrontmostSketch || !ScriptView_GetShownScript()) return;
  ActiveSketch active(gFrontmostSketch);
  // A click that arrives after the status changed under it (the core refuses a step then).
  int32_t ready = 0;
  ScriptView_GetCurrentStatus(&ready, nullptr);
  // The argument tells the buttons apart: 0 here for a single step, 1 in OnAllSteps.
  if (ready) ScriptView_PressStepButton(0);
}

void CScriptView::OnAllSteps() {
  if (!gFrontmostSketch || !ScriptView_GetShownScript()) return;
  ActiveSketch active(gFrontmostSketch);
  int32_t ready = 0;
  ScriptView_GetCurrentStatus(&ready, nullptr);
  if (!ready) return;
  // Each press produces one step and answers whether more remain.
  const Sketch* script = ScriptView_GetShownScript();
  // Ends as soon as a press answers that nothing remains. The guard bounds the loop should that
  // answer never come: with an object count of 3 it runs through 3, 2, 1, 0, at most four presses.
  for (int32_t guard = script ? script->sobjCount : 0; guard >= 0 && ScriptView_PressStepButton(1); --guard) {
  }
}

void CScriptView::OnCommentChange() {
  // Only the user's typing changes the script; the view's own filling of the editor does not.
  if (m_settingComment || m_statementCount == 0 || !ScriptView_GetShownScript()) return;
  ScriptView_MarkScriptDirty();
}

void CScriptView::StopStepping() {
  // Hiding and closing both lead here, and closing a widget also hides it, so one close can bring
  // two calls.
  if (!gFrontmostSketch) return;
  ActiveSketch active(gFrontmostSketch);
  ScriptView_StopSteppingIfStepping();
}

void CScriptView::PrintScript() {
  if (m_statementCount == 0 || !ScriptView_GetShownScript()) return;
  // The job starts once the menu that asked for it has closed and its row is plain again.
  const int32_t count = m_statementCount;
  const QString comment = m_pComment->toPlainText();
  const QString title = windowTitle();
  // The count, comment and title are captured by value, so the job gets what was shown when
  // printing was asked for, even if another script is activated before the queued call runs. If
  // the view is destroyed first, Qt drops the call.
  QMetaObject::invokeMethod(
      this, [this, count, comment, title] { ScriptPrint::Print(this, count, comment, title); }, Qt::QueuedConnection);
}

// ---- hiding

void CScriptView::hideEvent(QHideEvent* event) {
  QDockWidget::hideEvent(event);
  // Reached as well when ActivateNewView hides the view because its last statements went away.
  StopStepping();
}

void CScriptView::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  StopStepping();
}

// ---- the surface: layout and the splitter

bool CScriptView::InSplitterGap(int y) const {
  // While the help text shows, both controls are hidden and there is no splitter.
  if (!m_pComment->isVisible() || !m_pStepList->isVisible()) return false;
  return y >= m_pComment->geometry().bottom() + 1 && y < m_pStepList->geometry().top();
}

bool CScriptView::OnSetCursor(const QPoint& at, Qt::CursorShape* shape) const {
  if (!InSplitterGap(at.y())) return false;
  if (shape) *shape = Qt::SizeVerCursor;
  return true;
}

void CScriptView::SplitterPress(const QPoint& at) {
  m_splitting = true;
  m_splitLastY = at.y();
  // With the mouse grabbed, moves and the release reach the surface even when the pointer is over
  // the comment, over the list or outside the view.
  m_surface->grabMouse();
}

void CScriptView::SplitterMove(const QPoint& at) {
  const QRect comment = m_pComment->geometry();
  const QRect list = m_pStepList->geometry();
  int d = at.y() - m_splitLastY;
  d = std::max(d, -(comment.height() - kScriptView_MinCommentHeight));
  d = std::min(d, list.height() - kScriptView_MinListHeight);
  // Advances only by the distance applied, so a pointer that overshoots must come back before the
  // edge follows. With a minimum of 20 and a comment of 50, moving up 45 applies -30 and leaves
  // the pointer 15 beyond; moving back 10 gives -5, limited to 0.
  m_splitLastY += d;
  if (d == 0) return;
  m_pComment->setGeometry(comment.adjusted(0, 0, 0, d));
  // The list's top moves by the same amount as the comment's bottom, so the gap keeps its height
  // and the list its lower edge.
  m_pStepList->setGeometry(list.adjusted(0, d, 0, 0));
  // Starts at the higher of the old and new lower edges of the comment, so the strip that was
  // uncovered is redrawn whichever way the splitter moved.
  const int from = std::min(comment.bottom(), comment.bottom() + d);
  m_surface->update(QRect(comment.left(), from, comment.width(), list.bottom() + 1 - from));
}

bool CScriptView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_surface) return QDockWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      DoResize(m_surface, m_resizeTable.data(), m_sizeLaidOut, size.width(), size.height());
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && InSplitterGap(mouse->position().toPoint().y())) {
        SplitterPress(mouse->position().toPoint());
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      if (m_splitting) {
        SplitterMove(at);
        // Returning true keeps the event from the surface. During a drag this also leaves the
        // cursor as it was set on hovering.
        return true;
      }
      Qt::CursorShape shape = Qt::ArrowCursor;
      if (OnSetCursor(at, &shape))
        m_surface->setCursor(shape);
      else
        m_surface->unsetCursor();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (m_splitting) {
        m_splitting = false;
        // Pairs with the grab in SplitterPress; without it the surface would go on taking all
        // mouse input.
        m_surface->releaseMouse();
        return true;
      }
      break;
    default:
      break;
  }
  return QDockWidget::eventFilter(watched, event);
}
