// The notation test dialog. The session draws outside any frame into the drawing area's own
// image, which the area paints; the diagram is drawn into the same image in one rendering
// pass. Keys reach the session while the drawing area has the focus, so that the range
// edits keep theirs.
#include "shell/dialogs/mfs_test_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_mfs.h"
#include "port/text/mfs_gdi.h"
#include "port/input/os_keys.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"

namespace {

using K = Win_ControlKind;
// The owner-drawn control takes the same rectangle as the drawing area but is created hidden and
// disabled, so the area is what the user sees and clicks.
constexpr Win_TemplateControl kControls[] = {
    {kIDC_MfsTestOwnerDrawn, K::Custom, u"Button1", 7, 7, 226, 186, kWinStyle_Disabled | kWinStyle_Hidden},
    {kIDC_MfsTestArea, K::Custom, u"", 7, 7, 226, 186},
    {kWinID_OK, K::DefPushButton, u"OK", 240, 7, 84, 14},
    {kIDC_MfsTestExpression, K::PushButton, u"Expression", 240, 26, 84, 14},
    {kIDC_MfsTestGraph, K::PushButton, u"Graph", 240, 43, 84, 14},
    {kIDC_MfsTestGobble, K::PushButton, u"Gobble Left Child", 240, 60, 84, 14},
    {kIDC_MfsTestRange, K::GroupBox, u"Selection Range", 240, 80, 84, 72},
    {kIDC_MfsTestLeft, K::Edit, u"0", 246, 93, 36, 13},
    {kIDC_MfsTestLeftUp, K::PushButton, u"^", 285, 93, 16, 13},
    {kIDC_MfsTestLeftDown, K::PushButton, u"^", 303, 93, 16, 13},
    {kIDC_MfsTestRight, K::Edit, u"0", 246, 110, 36, 13},
    {kIDC_MfsTestRightUp, K::PushButton, u"^", 285, 110, 16, 13},
    {kIDC_MfsTestRightDown, K::PushButton, u"^", 303, 110, 16, 13},
    {kIDC_MfsTestRender, K::PushButton, u"Render Selection", 243, 130, 78, 14},
};
constexpr Win_DialogTemplate kTemplate = {kIDD_MfsTest, u"MFS Test", 330, 200, kControls};

// Every control of the template has a row: the two that share the area's rectangle use one code,
// the column at the right the other.
constexpr DialogResizeRow kResizeRows[] = {
    {kIDC_MfsTestArea, 0x11, 0},       {kIDC_MfsTestOwnerDrawn, 0x11, 0}, {kIDC_MfsTestExpression, 0x22, 0},
    {kWinID_OK, 0x22, 0},              {kIDC_MfsTestGraph, 0x22, 0},      {kIDC_MfsTestGobble, 0x22, 0},
    {kIDC_MfsTestRange, 0x22, 0},      {kIDC_MfsTestLeft, 0x22, 0},       {kIDC_MfsTestRight, 0x22, 0},
    {kIDC_MfsTestRender, 0x22, 0},     {kIDC_MfsTestLeftDown, 0x22, 0},   {kIDC_MfsTestLeftUp, 0x22, 0},
    {kIDC_MfsTestRightDown, 0x22, 0},  {kIDC_MfsTestRightUp, 0x22, 0},    {0, 0, 0},
};

// The margin, in pixels, between the area's edge and the notation: an area 300 wide gives a
// rectangle from 5 to 295.
constexpr int kAreaInset = 5;
constexpr int32_t kDiagramRowHeight = 50;
constexpr int32_t kDiagramTop = 20;

// Clamps to the signed 16-bit range before the cast, so that 40000 gives 32767 and does not wrap.
INT_Coord Coord(int v) { return static_cast<INT_Coord>(std::clamp(v, -32768, 32767)); }

// The child indices from the root down to the node.
std::vector<int32_t> PathFromRoot(MemRef node) {
  // Climbs the parent links and at each level counts the siblings before the node. The indices
  // come out deepest first, hence the reversal: the third child of the root's first child is
  // gathered as {2, 0} and returned as {0, 2}. A root gives an empty path.
  std::vector<int32_t> path;
  for (MemRef n = node; n && MFS_Node(n)->parent; n = MFS_Node(n)->parent) {
    int32_t index = 0;
    for (MemRef c = MFS_Node(MFS_Node(n)->parent)->firstChild; c && c != n; c = MFS_Node(c)->nextSibling) ++index;
    path.push_back(index);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// The inverse of PathFromRoot, used on a copy of the same shape: {0, 2} takes the first child,
// then steps twice along its siblings. An empty path gives the root; a path that runs past the
// last sibling gives null.
MemRef NodeAtPath(MemRef root, const std::vector<int32_t>& path) {
  MemRef n = root;
  for (const int32_t index : path) {
    MemRef c = n ? MFS_Node(n)->firstChild : kNullMemRef;
    for (int32_t i = 0; c && i < index; ++i) c = MFS_Node(c)->nextSibling;
    n = c;
  }
  return n;
}

// Handed to MFS_Edit as a callback. It redraws the session alone and not through CMfsTest::Redraw,
// which would put the dialog's range in place of the user's selection.
void RedrawOnChange(MFS_EditContext* session, void*) { MFS_Edit_RedrawSession(session); }

}  // namespace

CMfsTest::CMfsTest(MemRef root, QWidget* parent) : CFGXDialog(kTemplate, parent) { TakeExpression(root, kNullMemRef); }

// Leaves m_root null, which is how OnInitDialog knows that it must find an expression itself.
CMfsTest::CMfsTest(QWidget* parent) : CFGXDialog(kTemplate, parent) {}

CMfsTest::CMfsTest(MemRef node, const char16_t* message, QWidget* parent) : CFGXDialog(kTemplate, parent) {
  if (message) m_message = QString::fromUtf16(message);
  TakeExpression(node ? MFS_GetRoot(node) : kNullMemRef, node);
}

// The order matters: a drag still under way is ended while its session exists, then the session
// ends and hands its tree back, then the tree is disposed of. If no session was opened, m_root is
// still the dialog's own copy and goes the same way.
CMfsTest::~CMfsTest() {
  if (m_pSession) {
    if (m_pTracker) MFS_Edit_HandleMouseDraggingContinuation(1, INT_Point{0, 0}, m_pTracker);
    m_root = MFS_Edit_TerminateEditingSession(m_pSession, 0);
    m_pSession = nullptr;
  }
  MFS_DisposeSubexpression(m_root);
  if (m_hooked) MFS_Win_EditWindowHook(nullptr);
}

// m_node must point into the copy, not into the caller's tree, so the node is found again by its
// path. A null root changes nothing and leaves the choice to OnInitDialog.
void CMfsTest::TakeExpression(MemRef root, MemRef node) {
  if (!root) return;
  m_root = MFS_DuplicateSubexpressionOrNil(root);
  if (m_root && node) m_node = NodeAtPath(m_root, PathFromRoot(node));
}

QWidget* CMfsTest::Area() const { return controlById(kIDC_MfsTestArea); }

// The fill has to come first, since it would overwrite the three attributes set after it.
void CMfsTest::ResetStyle(MFS_Style* style) {
  MFS_Style_SetAllAttributes(style, 1);
  style->attr[kMFSStyle_Font] = 1;
  style->attr[kMFSStyle_Size] = 12;
  style->attr[kMFSStyle_ScriptLevel] = 0;
}

// Makes a new white image only when the area's size has changed. The size is at least 1 by 1,
// because a QImage of no size cannot be painted on. Both rectangles start at 0, 0, so drawing
// coordinates are the area's own pixels.
void CMfsTest::FitAreaImage() {
  const QWidget* area = Area();
  const QSize size = (area ? area->size() : QSize(1, 1)).expandedTo(QSize(1, 1));
  if (m_drawWnd.offWorld.size() != size) {
    m_drawWnd.offWorld = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_drawWnd.offWorld.fill(Qt::white);
  }
  m_drawWnd.worldRect = Win_Rect{0, 0, size.width(), size.height()};
  m_drawWnd.clipRect = m_drawWnd.worldRect;
}

bool CMfsTest::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  SetResizeTable(kResizeRows, true);
  QWidget* area = Area();
  area->setFocusPolicy(Qt::StrongFocus);
  // The event filter paints the exposed part of the area from the image, so Qt need not erase it
  // first.
  area->setAttribute(Qt::WA_OpaquePaintEvent);
  area->installEventFilter(this);
  m_drawWnd.window = area;
  m_drawWnd.backgroundColor = 0xFFFFFF;
  // The image must exist before the session opens, since the session draws into it through
  // m_context.
  FitAreaImage();
  m_context = MFSDrawContext{};
  m_context.window = &m_drawWnd;
  m_context.scale = 1.0f;
  ResetStyle(&m_context.style);
  m_area = INT_Rect{Coord(kAreaInset), Coord(kAreaInset), Coord(area->width() - kAreaInset),
                    Coord(area->height() - kAreaInset)};
  MFS_Win_EditWindowHook(this);
  m_hooked = true;

  // An expression handed to a constructor has precedence. Otherwise only the first selected object
  // is looked at, and it counts only if it is a caption; its style then replaces the one from
  // ResetStyle.
  if (!m_root && gFrontmostSketch) {
    const ActiveSketch active(gFrontmostSketch);
    const GObj first = gSketch->selectionHead;
    if (first && GObj_Deref(first)->kind == TextKind) {
      if (const MetaTextData* text = MetaText_Data(first)) {
        TakeExpression(text->root, kNullMemRef);
        m_context.style = text->style;
      }
    }
  }
  if (!m_root) m_root = MFS_NewSampleExpression();
  if (m_root) {
    m_pSession = MFS_Edit(m_root, &m_context, &m_area, kMFSEdit_CaretAtStart, nullptr, RedrawOnChange, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
    // If no session opens, m_root stays set and the destructor disposes of it.
    if (m_pSession) m_root = kNullMemRef;  // the session owns it until it ends
  }
  if (CMainFrame* frame = CMainFrame::GetMainFrame())
    if (QWidget* formatBar = frame->Bar(Win_Bar::TextPalette)) formatBar->setEnabled(true);
  Redraw();
  return true;
}

// Clears the hook once and notes it in m_hooked, so that the destructor does not clear it again.
void CMfsTest::StopIdleTimer() {
  if (m_hooked) {
    MFS_Win_EditWindowHook(nullptr);
    m_hooked = false;
  }
  CFGXDialog::StopIdleTimer();
}

void CMfsTest::Redraw() {
  m_drawWnd.offWorld.fill(Qt::white);
  if (m_pSession) {
    if (m_bExpressionMode) {
      // The dialog's range is imposed at each redraw in this mode, so a selection made with the
      // mouse gives way to it when a button redraws.
      MFS_Edit_SetSelection(m_pSession, m_selLeft, m_selRight);
      MFS_Edit_RedrawSession(m_pSession);
    } else {
      // The diagram gets a copy of the context, so its scale and plain style do not carry over to
      // the notation the session draws.
      MFSDrawContext diagram = m_context;
      diagram.scale = 1.0f;
      ResetStyle(&diagram.style);
      MFS_OS_BeginRendering(&diagram);
      MFS_RenderNodeTreeDiagram(&diagram, m_node, m_pSession->root, kNullMemRef, m_area.left,
                                m_area.right - m_area.left, kDiagramRowHeight, kDiagramTop);
      MFS_OS_EndRendering(&diagram);
    }
  }
  // Only schedules a paint event; eventFilter then copies the image to the screen.
  if (QWidget* area = Area()) area->update();
}

// strtol stops at the first character that is not a digit: "-3abc" gives -3, and "abc" or an empty
// edit gives 0. The clamp matters where long has 64 bits: 99999999999 becomes 2147483647.
int32_t CMfsTest::ParseRangeValue(const QString& text) {
  const std::string digits = text.trimmed().toStdString();
  const long value = std::strtol(digits.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

int32_t CMfsTest::RangeEdit(int32_t id) const {
  const auto* edit = qobject_cast<const QLineEdit*>(controlById(id));
  return edit ? ParseRangeValue(edit->text()) : 0;
}

void CMfsTest::SetRangeEdit(int32_t id, int32_t value) {
  if (auto* edit = qobject_cast<QLineEdit*>(controlById(id))) edit->setText(QString::number(value));
}

bool CMfsTest::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked) {
    // The arrows step an edit's number by one, into the range and back into the edit.
    const auto step = [this](int32_t edit, int32_t delta, int32_t* range) {
      // Added in 64 bits so that one more than the largest 32-bit value is clamped and does not
      // overflow. The step starts from what the edit shows, not from the stored range: with 4
      // typed in, the up arrow stores 5 and shows 5.
      const int64_t value = int64_t{RangeEdit(edit)} + delta;
      *range = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
      SetRangeEdit(edit, *range);
      Redraw();
    };
    switch (id) {
      case kIDC_MfsTestExpression:
        m_bExpressionMode = true;
        // The range restarts at 0, but the edits keep their text until an arrow changes it; Render
        // reads them again.
        m_selLeft = m_selRight = 0;
        Redraw();
        return true;
      case kIDC_MfsTestGraph:
        m_bExpressionMode = false;
        Redraw();
        return true;
      case kIDC_MfsTestGobble:
        // A root without children is left as it is; the redraw follows in either case.
        if (m_pSession && MFS_Node(m_pSession->root)->firstChild)
          MFS_ReplaceNodeWithChildren(MFS_Node(m_pSession->root)->firstChild);
        Redraw();
        return true;
      case kIDC_MfsTestRender:
        m_selLeft = RangeEdit(kIDC_MfsTestLeft);
        m_selRight = RangeEdit(kIDC_MfsTestRight);
        Redraw();
        return true;
      case kIDC_MfsTestLeftUp: step(kIDC_MfsTestLeft, 1, &m_selLeft); return true;
      case kIDC_MfsTestLeftDown: step(kIDC_MfsTestLeft, -1, &m_selLeft); return true;
      case kIDC_MfsTestRightUp: step(kIDC_MfsTestRight, 1, &m_selRight); return true;
      case kIDC_MfsTestRightDown: step(kIDC_MfsTestRight, -1, &m_selRight); return true;
      case kID_MfsTestFraction:
        if (m_pSession) MFS_Edit_HandleSpecialKey(m_pSession, kMFSKey_NewFraction, OS_IsShiftKeyDown() ? 1 : 0);
        return true;
      case kID_MfsTestPlainWeight:
        if (m_pSession) {
          MFS_Style style;
          MFS_Style_SetAllAttributes(&style, 0);
          style.attr[kMFSStyle_Weight] = 1;
          const ActiveSketch active(gFrontmostSketch);
          MFS_Edit_ApplyStyle(m_pSession, &style);
        }
        return true;
      case kID_MfsTestItalic:
        return true;
      default:
        break;
    }
  }
  return CFGXDialog::OnCommand(id, code);
}

// The base goes first, so that the area is measured after the base has handled the new size.
// Resizes that arrive before there is a session are left to OnInitDialog, which measures the area
// itself.
void CMfsTest::resizeEvent(QResizeEvent* event) {
  CFGXDialog::resizeEvent(event);
  if (!m_pSession || !Area()) return;
  FitAreaImage();
  m_area.right = Coord(Area()->width() - kAreaInset);
  m_area.bottom = Coord(Area()->height() - kAreaInset);
  // The session has a rectangle of its own, which must change together with m_area.
  m_pSession->rect = m_area;
  Redraw();
}

// With the area at (10, 10), the dialog's point (25, 30) becomes (15, 20). On false the output is
// left untouched.
bool CMfsTest::AreaPoint(const QPoint& dialogPoint, INT_Point* point) const {
  const QWidget* area = Area();
  if (!area || !area->geometry().contains(dialogPoint)) return false;
  const QPoint at = dialogPoint - area->geometry().topLeft();
  *point = INT_Point{Coord(at.x()), Coord(at.y())};
  return true;
}

void CMfsTest::mousePressEvent(QMouseEvent* event) {
  INT_Point at{};
  if (event->button() == Qt::LeftButton && m_pSession && AreaPoint(event->position().toPoint(), &at)) {
    // HandleAreaKey gets keys only while the area has the focus, so a press takes it from the
    // range edits.
    Area()->setFocus(Qt::MouseFocusReason);
    // A press during a drag is swallowed, so that the running tracker is not replaced and lost.
    if (!m_pTracker) {
      MFS_EditTrackerHead* tracker = nullptr;
      const int32_t extend = (event->modifiers() & Qt::ShiftModifier) ? 1 : 0;
      if (MFS_Edit_HandleMouseDown(m_pSession, at, extend, nullptr, nullptr, &tracker)) m_pTracker = tracker;
    }
    return;
  }
  CFGXDialog::mousePressEvent(event);
}

void CMfsTest::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pTracker) {
    CFGXDialog::mouseMoveEvent(event);
    return;
  }
  // Unlike a press, a drag may leave the area, so the point is not tested: with the area at (10,
  // 10), a move to (4, 30) gives (-6, 20).
  const QPoint at = event->position().toPoint() - Area()->geometry().topLeft();
  MFS_Edit_HandleMouseDraggingContinuation(0, INT_Point{Coord(at.x()), Coord(at.y())}, m_pTracker);
}

void CMfsTest::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pTracker || event->button() != Qt::LeftButton) {
    CFGXDialog::mouseReleaseEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint() - Area()->geometry().topLeft();
  MFS_EditTrackerHead* tracker = m_pTracker;
  // Cleared before the closing call, so that nothing that runs during or after it, the destructor
  // included, can use or end the same tracker again.
  m_pTracker = nullptr;
  MFS_Edit_HandleMouseDraggingContinuation(1, INT_Point{Coord(at.x()), Coord(at.y())}, tracker);
}

// Runs twice for a key, for ShortcutOverride and then for KeyPress. Both must give the same
// answer, but only KeyPress edits, so that a key acts once.
bool CMfsTest::HandleAreaKey(QKeyEvent* key) {
  if (!m_pSession) return false;
  const int32_t virtualKey = Win_VirtualKeyOf(key->key());
  // Escape stays the dialog's.
  if (virtualKey == kVK_ESCAPE) return false;
  const Qt::KeyboardModifiers held = key->modifiers();
  const int32_t shift = (held & Qt::ShiftModifier) ? 1 : 0;
  if (virtualKey) {
    const int32_t code = Win_NavigationKeyCode(virtualKey, held & Qt::ControlModifier, held & Qt::AltModifier);
    // A key with a virtual code but no navigation code goes back to the dialog; text is tried only
    // for keys without a virtual code.
    if (!code) return false;
    if (key->type() == QEvent::KeyPress) MFS_Edit_HandleSpecialKey(m_pSession, code, shift);
    return true;
  }
  const QString text = key->text();
  // Combinations with Control or Alt stay free for shortcuts, and control characters are not
  // inserted.
  if (text.isEmpty() || !text.at(0).isPrint() || (held & (Qt::ControlModifier | Qt::AltModifier))) return false;
  if (key->type() == QEvent::KeyPress)
    MFS_Edit_InsertText(m_pSession, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
  return true;
}

// Paints the area and takes its keys on its behalf. Returning true for Paint keeps the area's own
// painting from running over the image.
bool CMfsTest::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Area()) {
    switch (event->type()) {
      case QEvent::Paint: {
        QPainter painter(Area());
        const QRect rect = static_cast<QPaintEvent*>(event)->rect();
        painter.drawImage(rect, m_drawWnd.offWorld, rect);
        // The area is a framed static of the dialog.
        painter.setPen(Area()->palette().color(QPalette::Mid));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both are
        // reduced by one to keep the right and bottom lines inside.
        painter.drawRect(Area()->rect().adjusted(0, 0, -1, -1));
        return true;
      }
      case QEvent::ShortcutOverride:
        if (HandleAreaKey(static_cast<QKeyEvent*>(event))) {
          // Accepting the override makes Qt send the key as a KeyPress and not trigger a shortcut
          // that uses it.
          event->accept();
          return true;
        }
        return false;
      case QEvent::KeyPress:
        if (HandleAreaKey(static_cast<QKeyEvent*>(event))) return true;
        break;
      default:
        break;
    }
  }
  return CFGXDialog::eventFilter(watched, event);
}

void CFGXAppDoc::OnEditNotationInDialog() {
  Sketch* sketch = GetFrontSketch();
  MemRef root = kNullMemRef;
  if (sketch) {
    const ActiveSketch active(sketch);
    // A running edit session has precedence over the selection. Without one, a sole selected
    // caption or measurement supplies the tree; in the remaining cases root stays null and the
    // dialog looks for a caption itself.
    if (sketch->editSession) {
      root = MFS_Edit_FromHandle(sketch->editSession)->root;
    } else if (Selection_Count() == 1) {
      const GObj selected = sketch->selectionHead;
      const int32_t kind = GObj_Deref(selected)->kind;
      if (kind == TextKind || kind == MeasureKind)
        if (const MetaTextData* text = MetaText_Data(selected)) root = text->root;
    }
  }
  QWidget* parent = theApp ? theApp->MainFrame() : nullptr;
  std::unique_ptr<CMfsTest> dialog = root ? std::make_unique<CMfsTest>(root, parent) : std::make_unique<CMfsTest>(parent);
  dialog->DoModal();
}

void MfsTest_RegisterMaker(bool install) {
  if (!install) {
    Win_RegisterNotationTestMaker({});
    return;
  }
  Win_RegisterNotationTestMaker([](MemRef node, const char16_t* message, QWidget* parent) -> std::unique_ptr<QDialog> {
    return std::make_unique<CMfsTest>(node, message, parent);
  });
}
