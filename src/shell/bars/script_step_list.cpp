// The step list. The drag is the list's own (press, move, release), not Qt's item dragging:
// where a given may land depends on the core's groups of givens, and a drop moves it one
// given at a time through the core so that its group follows. The insertion mark is state
// that the list paints over its rows.
#include "shell/bars/script_step_list.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "labels/label.h"
#include "port/dialogs/color_chooser.h"
#include "port/front_end/menu_set.h"
#include "port/input/os_cursors.h"
#include "port/system/port_seams.h"
#include "port/front_end/swatch_style.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_strings.h"
#include "scripts/script_view.h"
#include "shell/bars/script_view_bar.h"
#include "sketch/sketch.h"

namespace {

constexpr int kBandHalf = 2;  // the insertion mark reaches 2 pixels each side of the row edge
constexpr int kDragX = 10;    // while dragging, only the height of the pointer counts

constexpr int32_t kCommandTable = 1;
constexpr int32_t kTitleTable = 2;
constexpr uint16_t kText_Trace = 81;
constexpr uint16_t kText_Properties = 176;
constexpr uint16_t kText_Dotted = 180;
constexpr uint16_t kText_Dashed = 181;
constexpr uint16_t kText_Solid = 182;
// Four consecutive rows, one for each weight: value n has its text at 183 + n, so the rows 183 to
// 186 end just before the first point style at 187.
constexpr uint16_t kText_FirstWeight = 183;
constexpr uint16_t kText_FirstPointStyle = 187;
constexpr uint16_t kText_Other = 206;
constexpr uint16_t kText_PageSetup = 216;
constexpr uint16_t kText_Print = 238;
constexpr uint16_t kTitle_LineStyle = 13;
constexpr uint16_t kTitle_Point = 17;
constexpr uint16_t kTitle_Color = 19;

// Formatting abilities of an object.
constexpr int32_t kAbility_Trace = 0x01;
constexpr int32_t kAbility_Color = 0x02;
constexpr int32_t kAbility_Dash = 0x04;
constexpr int32_t kAbility_Weight = 0x08;
constexpr int32_t kAbility_PointStyle = 0x10;

// The number of entries read from OS_GetColorMenuColors and of menu ids counted from
// kStepMenu_FirstColor; building the menu and applying the choice both rely on it.
constexpr int32_t kColorCount = 16;
constexpr int32_t kNameUnits = 40;

QString TableText(int32_t table, uint16_t row) {
  // The buffer starts zeroed, so a lookup that writes nothing gives an empty text; fromUtf16 reads
  // up to the first zero.
  char16_t text[256] = {};
  OS_GetStringAsUTF16(table, row, text, 256);
  return QString::fromUtf16(text);
}

// The id travels as the action's data; OnContextMenu reads it back from the chosen action and
// passes it to ApplyContextChoice.
QAction* AddItem(QMenu* menu, int32_t id, const QString& text, bool checked) {
  QAction* action = menu->addAction(text);
  action->setData(id);
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

// The dash value of the dash items: Solid 2, Dashed 1, Dotted 0.
int32_t DashValue(int32_t id) { return kStepMenu_Dotted - id; }

}  // namespace

CScriptStepListBox::CScriptStepListBox(CScriptView* view, QWidget* parent) : COwnerDrawListBox(parent), m_view(view) {
  // Scrolling by item makes the value of the vertical scroll bar a row number, which TopRow and
  // SetTopRow depend on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::NoSelection);
  setDragEnabled(false);
  // The list is the timer's parent and so deletes it. The timer runs only during a drag: BeginDrag
  // starts it, Dropped and CancelDrag stop it.
  m_dragTimer = new QTimer(this);
  m_dragTimer->setInterval(kStepList_DragTimerMs);
  connect(m_dragTimer, &QTimer::timeout, this, &CScriptStepListBox::OnDragTimer);
}

// ---- rows

void CScriptStepListBox::DrawItem(const Win_DrawItem& item) { m_view->OnDrawItem(item); }

void CScriptStepListBox::GetItemSize(Win_MeasureItem& item) {
  const std::array<int32_t, 2> size = m_view->CalculateStepSize(item.itemId);
  item.itemWidth = m_view->HorizontalExtent();
  item.itemHeight = size[1];
}

// A row outside the list has height 0, so ScrollToStatement can ask for the row after the last one
// without a check.
int32_t CScriptStepListBox::RowHeight(int32_t row) const {
  return row >= 0 && row < Count() ? RowSize(row).height() : 0;
}

int32_t CScriptStepListBox::TopRow() const { return verticalScrollBar()->value(); }

// Negative rows become 0 here, and the scroll bar itself limits a row that is too large.
void CScriptStepListBox::SetTopRow(int32_t row) { verticalScrollBar()->setValue(std::max(row, 0)); }

// Gives the object of a row, or kNullMemRef for a row without one. Rows count from 0 and
// statements from 1, so row 3 is statement 4. The callers in this list keep the front sketch
// active around the call. The draggable flag is cleared first, so it reads 0 on every early
// return.
GObj CScriptStepListBox::RowObject(int32_t row, int32_t* draggable) const {
  if (draggable) *draggable = 0;
  const int32_t statement = row + 1;
  // The list's row count and the core's statement count are separate and can differ until SetSteps
  // is called, so both bounds are tested.
  if (row < 0 || row >= Count() || !ScriptView_GetShownScript() || statement > ScriptView_GetStatementCount())
    return kNullMemRef;
  return ScriptView_GetStatementDragInfo(statement, draggable);
}

int32_t CScriptStepListBox::ItemFromPoint(QPoint point, bool autoScroll) {
  if (m_dragging) point.setX(kDragX);
  const bool outside = point.y() < 0 || point.y() >= viewport()->height();
  // BeginDrag invalidates m_lastScroll, so the first scroll of a drag happens at once; later ones
  // move one row each time kStepList_ScrollDelayMs has passed, however often the pointer moves.
  if (autoScroll && outside && (!m_lastScroll.isValid() || m_lastScroll.elapsed() >= kStepList_ScrollDelayMs)) {
    SetTopRow(TopRow() + (point.y() < 0 ? -1 : 1));
    m_lastScroll.start();
  }
  // Looked up after the scroll, so the answer fits the rows as they now stand. It is -1 where no
  // row lies under the point.
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

// Scrolls only if the statement is not wholly in view. H is the viewport height, h the statement's
// height, T the statement now at the top (counted from 1), B the height of the rows above the
// statement and A the height of the rows above T.
void CScriptStepListBox::ScrollToStatement(int32_t statement) {
  const int32_t count = Count();
  if (statement < 1 || statement > count) return;
  const int32_t row = statement - 1;
  const int32_t H = viewport()->height();
  const int32_t h = RowHeight(row);
  const int32_t T = TopRow() + 1;
  int32_t B = 0;
  for (int32_t r = 0; r < row; ++r) B += RowHeight(r);
  int32_t A = 0;
  for (int32_t r = 0; r < T - 1; ++r) A += RowHeight(r);
  // Moves the top up from the statement while the room lasts.
  const auto walkUp = [&](int32_t room) {
    // With rows of 20 pixels, statement 8 and a room of 60, the top goes to 7 (40 left) and 6 (20
    // left), then stops because nothing would remain. The statement itself stays the top if the
    // room is too small or negative.
    int32_t top = statement;
    while (top > 1 && room - RowHeight(top - 2) > 0) {
      room -= RowHeight(top - 2);
      --top;
    }
    return top;
  };
  int32_t top = T;
  if (statement < T) {
    // Going up, the list returns to its very start if everything down to the statement fits;
    // otherwise the statement is placed around the middle.
    top = B + h <= H ? 1 : walkUp((H - h - RowHeight(row + 1)) / 2 - h);
  } else if (statement > T && B + h > A + H) {
    // Going down, room is kept for the statement and the one after it, which puts it near the
    // bottom. While a script plays, only half the spare height is used, so the statement sits
    // higher and the coming steps are visible below it.
    top = (gModalStates & PlayingTool_Modality) ? walkUp((H - h - RowHeight(row + 1)) / 2 - h)
                                                : walkUp(H - h - RowHeight(row + 1));
  }
  // Back from a statement number to a row.
  SetTopRow(top - 1);
}

// ---- the cursor

bool CScriptStepListBox::GetItemCursor(int32_t, int32_t) {
  return OnSetCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

// Returns false only for an empty list, where no cursor is set; mouseMoveEvent then removes the
// one left from before.
bool CScriptStepListBox::OnSetCursor(const QPoint& at) {
  if (Count() == 0) return false;
  const int32_t row = ItemFromPoint(at, false);
  int32_t draggable = 0;
  GObj object = kNullMemRef;
  if (row >= 0) {
    ActiveFrontmostSketch front;
    object = RowObject(row, &draggable);
  }
  m_lastCursor = 0;
  if (m_dragging) {
    viewport()->setCursor(draggable ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
    return true;
  }
  QCursor cursor(Qt::ArrowCursor);
  if (object) {
    m_lastCursor = draggable ? kCursor_DraggableGiven : kCursor_ObjectRow;
    if (!Win_CursorForResource(m_lastCursor, &cursor)) cursor = QCursor(Qt::ArrowCursor);
  }
  viewport()->setCursor(cursor);
  return true;
}

// ---- dragging a given

void CScriptStepListBox::RemoveHighlight() {
  // The null object clears the match that BeginDrag highlighted in the sketch.
  ActiveFrontmostSketch front;
  ScriptView_HighlightPotentialSketchMatch(kNullMemRef);
}

// True means that the press holds something: a given to drag, or a step whose match in the sketch
// is highlighted until release. Only the first sets m_dragging, so m_pressed can be true without a
// drag, and Dragging and Dropped test m_dragging themselves.
bool CScriptStepListBox::BeginDrag(QPoint point) {
  m_dragRow = ItemFromPoint(point, false);
  if (m_dragRow < 0) return false;
  ActiveFrontmostSketch front;
  int32_t draggable = 0;
  const GObj object = RowObject(m_dragRow, &draggable);
  if (!object) return false;
  // Asked before the draggable test, so that a row that cannot be moved still shows its match.
  const bool highlighted = ScriptView_HighlightPotentialSketchMatch(object) != 0;
  if (!draggable && !highlighted) return false;
  if (draggable) {
    m_dragging = true;
    m_view->SetBold(m_dragRow + 1, true);
    viewport()->setCursor(Qt::SizeVerCursor);
    // OnDragTimer replays this point when the pointer rests, so it needs a value before the first
    // move.
    m_dragPoint = point;
    m_lastScroll.invalidate();
    m_dragTimer->start();
  } else if (m_dragging) {
    Porvane_Assert(false, 1, "CScriptStepListBox::BeginDrag() finds previous failure to cleanup m_dragging");
    m_dragging = false;
    m_dragTimer->stop();
  }
  // No mark shows until the pointer first moves.
  DrawInsert(-1);
  return true;
}

void CScriptStepListBox::Dragging(QPoint point) {
  if (!m_dragging) return;
  m_dragPoint = point;
  // The old mark is taken away before GetBestDropPosition, which may scroll the rows: the band is
  // computed from where the row stands now, and after a scroll it would miss the painted place.
  DrawInsert(-1);
  const int32_t r = GetBestDropPosition(m_dragRow, point, true);
  if (r == -1) {
    viewport()->setCursor(Qt::ForbiddenCursor);
    return;
  }
  ActiveFrontmostSketch front;
  int32_t draggable = 0;
  RowObject(r, &draggable);
  // A place counts if the row at it or the row above it is a given. With givens in rows 1 to 3,
  // place 4 is just past the group: row 4 is not draggable, but row 3 is, so the drop is allowed.
  if (!draggable && r > 0) RowObject(r - 1, &draggable);
  if (!draggable) {
    viewport()->setCursor(Qt::ForbiddenCursor);
    return;
  }
  DrawInsert(r);
  viewport()->setCursor(Qt::SizeVerCursor);
}

void CScriptStepListBox::Dropped(int32_t sourceRow, QPoint point) {
  // Done before the m_dragging test, because holding a step that cannot be dragged highlights its
  // match too.
  RemoveHighlight();
  if (!m_dragging) return;
  DrawInsert(-1);
  m_view->SetBold(sourceRow + 1, false);
  int32_t flips = 0;
  bool crossed = false;
  // Must run before m_dragging is cleared: GetBestDropPosition asserts it, and ItemFromPoint
  // ignores the pointer's sideways position only while it is set.
  const int32_t r = GetBestDropPosition(sourceRow, point, false, &flips, &crossed);
  m_dragging = false;
  m_dragTimer->stop();
  if (r == sourceRow || r == -1) return;
  ActiveFrontmostSketch front;
  const GObj dragged = RowObject(sourceRow, nullptr);
  GObj target = kNullMemRef;
  // The place can be one past the last row, or a row without an object, so the search starts at a
  // real row and goes up to the nearest object. With 6 rows, place 6 starts at row 5.
  for (int32_t row = std::min(r, Count() - 1); row >= 0 && !target; --row) target = RowObject(row, nullptr);
  bool flipped = false;
  if (dragged && target && dragged != target) {
    // Each flip is one exchange in the core. The first refusal ends the move, and the flips
    // already made stay.
    for (int32_t n = 0; n < flips; ++n) {
      int32_t count = 0;
      if (!ScriptView_FlipTwoGivens(dragged, target, &count)) break;
      flipped = true;
      // A flip reports the statement count that results, and the view hears of it only when it
      // differs from its own.
      if (count != m_view->StatementCount()) m_view->SetSteps(count);
    }
  }
  if (crossed) m_view->SetSteps(ScriptView_GetStatementCount());
  viewport()->update();
  // A drop that flipped nothing leaves the script unmarked.
  if (flipped) ScriptView_MarkScriptDirty();
}

void CScriptStepListBox::CancelDrag() {
  // Read before the flag is cleared, since the row was made bold only if a real drag began.
  // Nothing has to be moved back: givens change place only in Dropped.
  const bool wasDragging = m_dragging;
  m_dragging = false;
  m_dragTimer->stop();
  // With the press forgotten, the later release of the button is ignored and cannot drop.
  m_pressed = false;
  if (wasDragging) m_view->SetBold(m_dragRow + 1, false);
  RemoveHighlight();
  DrawInsert(-1);
  unsetCursor();
}

// Returns the place as the row before which the given would go, from 0 to Count(), where Count()
// means after the last row; -1 means no place. On request it also gives the number of flips that
// lead there and whether the way passes a row without an object.
int32_t CScriptStepListBox::GetBestDropPosition(int32_t draggedRow, QPoint point, bool autoScroll, int32_t* flips,
                                                bool* crossed) {
  if (flips) *flips = 0;
  if (crossed) *crossed = false;
  if (!m_dragging) Porvane_Assert(false, 1, "CScriptStepListBox::GetBestDropPosition called while not dragging.");
  if (draggedRow == -1) return -1;
  const int32_t count = Count();
  int32_t r = ItemFromPoint(point, autoScroll);
  if (r == -1) {
    if (count == 0) return -1;
    // A point that hits no row counts as the first row if it is above the viewport, otherwise as
    // the last.
    r = point.y() < 0 ? 0 : count - 1;
  }
  ActiveFrontmostSketch front;
  int32_t draggable = 0;
  GObj object = RowObject(r, &draggable);
  if (r == 0 && !object) {
    // Past the first header to the first object row.
    while (r < count - 1 && !object) object = RowObject(++r, &draggable);
  }
  // With givens in rows 1 and 2, a row without an object at 3 and steps from 4, pointing at row 5
  // walks up to row 2 and gives place 3.
  if (object && !draggable) {
    // A step: the place after the last given.
    while (r > 0 && !draggable) RowObject(--r, &draggable);
    r = r + 1;
  } else if (!object && r > 0) {
    // A row without an object stands for the end of the group above it. If the row above has no
    // object either, the place moves up by one.
    if (!RowObject(r - 1, nullptr)) --r;
  }
  if (flips || crossed) {
    int32_t k = 0;
    bool across = false;
    // Downwards, the place right below the given needs no flip. Dragging row 2 to place 5 with
    // only givens between counts 2, for rows 3 and 4. A row without an object is stepped over
    // without a count and sets across.
    if (r > draggedRow) {
      for (int32_t at = draggedRow + 1; r > at;) {
        ++k;
        ++at;
        if (at < count && !RowObject(at, nullptr)) {
          across = true;
          ++at;
        }
      }
    } else {
      // Upwards, the row at the place itself is passed too: from row 5 to place 2 the count is 3,
      // for rows 4, 3 and 2.
      for (int32_t at = draggedRow; r < at;) {
        ++k;
        --at;
        if (at >= 0 && !RowObject(at, nullptr)) {
          across = true;
          --at;
          if (at <= 0) {
            Porvane_Assert(false, 1, "CScriptStepListBox::GetBestDropPosition is confused.");
            break;
          }
        }
      }
    }
    if (flips) *flips = k;
    if (crossed) *crossed = across;
  }
  return r;
}

void CScriptStepListBox::OnDragTimer() {
  // Only a pointer resting above or below the rows has anything to scroll.
  if (!m_dragging || (m_dragPoint.y() >= 0 && m_dragPoint.y() < viewport()->height())) return;
  // A resting pointer sends no move events, so the timer repeats the last move; ItemFromPoint
  // limits how fast the rows scroll.
  Dragging(m_dragPoint);
}

int CScriptStepListBox::DragTimerInterval() const { return m_dragTimer->isActive() ? m_dragTimer->interval() : 0; }

// ---- the insertion mark

QRect CScriptStepListBox::InsertionBand(int32_t row) const {
  const int32_t count = Count();
  if (row < 0 || count == 0) return {};
  int edge = 0;
  if (row < count) {
    // The mark lies on the upper edge of the row: with the top at 40 the band covers the pixels 38
    // to 41. At the top of the viewport only its lower half remains after the clipping.
    edge = visualRect(model()->index(row, 0)).top();
  } else if (row == count) {
    const QRect last = visualRect(model()->index(count - 1, 0));
    // QRect::bottom() is one less than top plus height, so the edge below the last row is summed
    // by hand.
    edge = last.top() + last.height();
  } else {
    Porvane_Assert(false, 1, "CScriptStepListBox is confused.");
    return {};
  }
  return QRect(0, edge - kBandHalf, viewport()->width(), 2 * kBandHalf).intersected(viewport()->rect());
}

// Moves the mark, or removes it for -1. Both the old and the new band are marked for repainting,
// and paintEvent draws whichever row m_insertRow holds by then.
void CScriptStepListBox::DrawInsert(int32_t row) {
  if (row == m_insertRow) return;
  if (m_insertRow >= 0) viewport()->update(InsertionBand(m_insertRow));
  m_insertRow = row;
  if (row >= 0) viewport()->update(InsertionBand(row));
}

void CScriptStepListBox::paintEvent(QPaintEvent* event) {
  COwnerDrawListBox::paintEvent(event);
  if (m_insertRow < 0) return;
  const QRect band = InsertionBand(m_insertRow);
  if (band.isEmpty()) return;
  QPainter painter(viewport());
  // Difference with white inverts the pixels that the pattern covers, so the mark shows on light
  // and dark rows alike.
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.fillRect(band, QBrush(Qt::white, Qt::Dense4Pattern));
}

// ---- mouse and keys

void CScriptStepListBox::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The list needs the keyboard focus for Escape to reach keyPressEvent during a drag.
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::RightButton) {
    // The held statement is bold; a menu over it would bold a second one.
    if (!m_pressed) OnContextMenu(at);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  m_pressed = BeginDrag(at);
  // A press that takes hold of nothing also clears any match still highlighted.
  if (!m_pressed) RemoveHighlight();
}

void CScriptStepListBox::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressed) {
    Dragging(event->position().toPoint());
    return;
  }
  if (!OnSetCursor(event->position().toPoint())) viewport()->unsetCursor();
}

void CScriptStepListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  m_pressed = false;
  Dropped(m_dragRow, event->position().toPoint());
  // The drop leaves the drag cursor in place, so the cursor is chosen anew for the row now under
  // the pointer.
  OnSetCursor(event->position().toPoint());
}

void CScriptStepListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this event in place of the second press, so a double click starts no second drag, and
  // the release that follows finds m_pressed false.
  if (event->button() == Qt::LeftButton) OnDoubleClick(event->position().toPoint());
}

void CScriptStepListBox::keyPressEvent(QKeyEvent* event) {
  if (m_pressed && event->key() == Qt::Key_Escape) {
    CancelDrag();
    return;
  }
  COwnerDrawListBox::keyPressEvent(event);
}

void CScriptStepListBox::OnDoubleClick(QPoint point) {
  const int32_t row = ItemFromPoint(point, false);
  if (row < 0) return;
  ActiveFrontmostSketch front;
  if (const GObj object = RowObject(row, nullptr)) ScriptView_DoPreferences(object);
}

// ---- the context menu

QMenu* CScriptStepListBox::BuildContextMenu(int32_t row) {
  // The caller keeps the front sketch active and owns the returned menu. A row without an object
  // has no menu.
  const GObj object = RowObject(row, nullptr);
  if (!object) return nullptr;
  int32_t abilities = 0;
  int32_t hasProperties = 0;
  ScriptView_GetGObjSpecificContext(object, &abilities, &hasProperties);

  auto* menu = new QMenu(this);
  char16_t name[kNameUnits] = {};
  {
    // The shown script is made active just for the naming.
    const ActiveSketch active(ScriptView_GetShownScript());
    Label_GetName(object, 0, 0, name, kNameUnits, 1);
  }
  // Naming may give the object a label and so move its record: read it afterwards.
  const GObjRecord* record = GObj_Deref(object);
  // The values are copied out at once, so the rest of the menu is built without touching the
  // record.
  const int32_t pointStyle = record->pointStyle, weight = record->width, dash = record->stroke;
  const int32_t traced = record->traced;
  const OS_Color colour = record->color;
  QAction* title = menu->addAction(QString::fromUtf16(name));
  title->setEnabled(false);
  menu->addSeparator();
  // Records whether a section for the object was added, so that the separator before the page
  // setup and print items appears only below one.
  bool added = false;
  if (abilities & kAbility_PointStyle) {
    QMenu* sub = menu->addMenu(TableText(kTitleTable, kTitle_Point));
    for (int32_t n = 0; n < 4; ++n)
      AddItem(sub, kStepMenu_FirstPointStyle + n, TableText(kCommandTable, static_cast<uint16_t>(kText_FirstPointStyle + n)),
              pointStyle == n);
    added = true;
  }
  // Weight and dash share one submenu, with a separator only if the object has both abilities.
  if (abilities & (kAbility_Weight | kAbility_Dash)) {
    QMenu* sub = menu->addMenu(TableText(kTitleTable, kTitle_LineStyle));
    if (abilities & kAbility_Weight)
      for (int32_t n = 0; n < 4; ++n)
        AddItem(sub, kStepMenu_FirstWeight + n, TableText(kCommandTable, static_cast<uint16_t>(kText_FirstWeight + n)),
                weight == n);
    if ((abilities & kAbility_Weight) && (abilities & kAbility_Dash)) sub->addSeparator();
    if (abilities & kAbility_Dash) {
      // The stroke value runs against the order of the ids, so the check goes through DashValue: a
      // stroke of 2 checks Solid, 0 checks Dotted.
      AddItem(sub, kStepMenu_Solid, TableText(kCommandTable, kText_Solid), dash == DashValue(kStepMenu_Solid));
      AddItem(sub, kStepMenu_Dashed, TableText(kCommandTable, kText_Dashed),
              dash == DashValue(kStepMenu_Dashed));
      AddItem(sub, kStepMenu_Dotted, TableText(kCommandTable, kText_Dotted),
              dash == DashValue(kStepMenu_Dotted));
    }
    added = true;
  }
  if (abilities & kAbility_Color) {
    QMenu* sub = menu->addMenu(TableText(kTitleTable, kTitle_Color));
    Win_UseSwatchMenuStyle(sub);
    const OS_Color* colours = OS_GetColorMenuColors();
    for (int32_t n = 0; n < kColorCount; ++n)
      AddItem(sub, kStepMenu_FirstColor + n, QString(), OS_ColorsEqual(colours[n], colour) != 0);
    // The colour items have no text and are told apart by their swatches, so the icons are made
    // once all sixteen items exist.
    MenuSet_RefreshSwatchIcons(sub);
    sub->addSeparator();
    sub->addAction(TableText(kCommandTable, kText_Other))->setData(kStepMenu_OtherColor);
    added = true;
  }
  if (abilities & kAbility_Trace) {
    AddItem(menu, kStepMenu_Trace, TableText(kCommandTable, kText_Trace), traced != 0);
    added = true;
  }
  if (hasProperties) {
    menu->addAction(TableText(kCommandTable, kText_Properties))->setData(kStepMenu_Properties);
    added = true;
  }
  if (added) menu->addSeparator();
  menu->addAction(TableText(kCommandTable, kText_PageSetup))->setData(kStepMenu_PageSetup);
  menu->addAction(TableText(kCommandTable, kText_Print))->setData(kStepMenu_Print);
  return menu;
}

void CScriptStepListBox::ApplyContextChoice(int32_t row, int32_t id) {
  // The object is looked up again instead of being kept from BuildContextMenu, because the menu
  // has run in between. An id of 0 means that it was closed without a choice.
  const GObj object = RowObject(row, nullptr);
  if (!object || id == 0) return;
  GObjRecord* record = GObj_Deref(object);
  // Stores the value; a change marks the script changed.
  const auto store = [](int32_t& field, int32_t value) {
    if (field == value) return;
    field = value;
    ScriptView_MarkScriptDirty();
  };
  if (id >= kStepMenu_FirstColor && id < kStepMenu_FirstColor + kColorCount) {
    // The range test above keeps the index between 0 and 15.
    const OS_Color colour = OS_GetColorMenuColors()[id - kStepMenu_FirstColor];
    if (!OS_ColorsEqual(colour, record->color)) {
      record->color = colour;
      ScriptView_MarkScriptDirty();
    }
  } else if (id == kStepMenu_OtherColor) {
    OS_Color colour = record->color;
    // The record is fetched again after the chooser, since it may have moved while the dialog was
    // open. A cancelled chooser changes nothing.
    if (ChooseColorFromBar(this, &colour)) GObj_Deref(object)->color = colour;
  } else if (id >= kStepMenu_FirstPointStyle && id < kStepMenu_FirstPointStyle + 4) {
    store(record->pointStyle, id - kStepMenu_FirstPointStyle);
  } else if (id >= kStepMenu_FirstWeight && id < kStepMenu_FirstWeight + 4) {
    store(record->width, id - kStepMenu_FirstWeight);
  } else if (id >= kStepMenu_Solid && id <= kStepMenu_Dotted) {
    // The test relies on the three dash ids being consecutive, with Solid first and Dotted last;
    // DashValue turns them into 2, 1 and 0.
    store(record->stroke, DashValue(id));
  } else if (id == kStepMenu_Trace) {
    record->traced = record->traced ? 0 : 1;
  } else if (id == kStepMenu_Properties) {
    ScriptView_DoPreferences(object);
  } else if (id == kStepMenu_PageSetup) {
    OS_PrintSetup(0);
  } else if (id == kStepMenu_Print) {
    m_view->PrintScript();
  }
  viewport()->update();
}

void CScriptStepListBox::OnContextMenu(QPoint point) {
  const int32_t row = ItemFromPoint(point, false);
  if (row < 0) return;
  ActiveFrontmostSketch front;
  QMenu* menu = BuildContextMenu(row);
  if (!menu) return;
  const int32_t statement = row + 1;
  // The statement stays bold while the menu is open and the choice is applied, to show what the
  // menu acts on.
  m_view->SetBold(statement, true);
  const QAction* choice = Port_ExecMenu(menu, viewport()->mapToGlobal(point));
  // Read before the menu is deleted, because the chosen action belongs to the menu and goes with
  // it.
  const int32_t id = choice ? choice->data().toInt() : 0;
  delete menu;
  ApplyContextChoice(row, id);
  m_view->SetBold(statement, false);
}
