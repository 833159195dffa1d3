/*
 * Keeps a list widget, an attached edit and a UserStringList showing the same entries. A user's
 * choice, a drag or a rename arrives through the widget's signal, the event filter or
 * OnNameEdited, changes the list's parallel arrays of strings and tags, and is then mirrored in
 * the widget. Changes made by the code run with the widget's signals blocked, so SelectionChanged
 * is called by hand afterwards to refresh the edit, store the current entry and tell the core.
 * Widget rows and array indexes must stay in step, since a row number is used directly as an
 * index.
 */
#include "shell/controls/user_string_list_box.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>
#include <string>

#include "porvane/debug/porv_assert.h"
#include "port/input/os_cursors.h"
#include "shell/controls/drag_list.h"

namespace {

// One unit of the block is kept for the closing zero.
constexpr qsizetype kNameUnits = kUserStringUnits - 1;

// The text cut to a name's length, on a whole character.
QString CutName(const QString& text) {
  if (text.size() <= kNameUnits) return text;
  qsizetype units = kNameUnits;
  // A high surrogate in the last kept place would lose its partner, so it goes too and the name
  // ends one unit shorter.
  if (text.at(units - 1).isHighSurrogate()) --units;
  return text.left(units);
}

void StoreName(char16_t (&block)[kUserStringUnits], const QString& text) {
  const QString cut = CutName(text);
  // Clearing the whole block supplies the closing zero that EntryText looks for and leaves no tail
  // of a longer old name.
  std::memset(block, 0, sizeof block);
  std::copy_n(reinterpret_cast<const char16_t*>(cut.utf16()), cut.size(), block);
}

// Moves the block at from to to; those between shift one place toward from.
template <class T>
void MoveBlock(T* blocks, int from, int to) {
  // T may itself be an array (a string block), which can't be assigned, hence the byte copies.
  // With A B C D, moving 1 to 3 keeps B, shifts C and D down and gives A C D B.
  T kept;
  std::memcpy(&kept, &blocks[from], sizeof kept);
  if (from < to) std::memmove(&blocks[from], &blocks[from + 1], sizeof kept * static_cast<size_t>(to - from));
  else std::memmove(&blocks[to + 1], &blocks[to], sizeof kept * static_cast<size_t>(from - to));
  std::memcpy(&blocks[to], &kept, sizeof kept);
}

QString EntryText(const UserStringList* list, int index) {
  const char16_t* block = list->strings[index];
  return QString::fromUtf16(block, static_cast<qsizetype>(std::char_traits<char16_t>::length(block)));
}

}  // namespace

FGXUserStringListBox::FGXUserStringListBox(UserStringList* list) : m_list(list) {}

FGXUserStringListBox::~FGXUserStringListBox() {
  if (m_box) {
    m_box->viewport()->removeEventFilter(this);
    m_box->removeEventFilter(this);
  }
}

void FGXUserStringListBox::Attach(QListWidget* box) {
  if (m_box || !box) return;
  m_box = box;
  m_drag.Attach(box, [this](int from, int to) { MoveEntry(from, to); }, [this](QPoint global) { UpdateCursor(global); });
  box->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own item drag would compete with the reordering done by m_drag.
  box->setDragEnabled(false);
  // Without tracking, moves with no button down would not arrive.
  box->viewport()->setMouseTracking(true);
  box->viewport()->installEventFilter(this);
  box->installEventFilter(this);
  // The keyboard moves the selection too; the list hears it as a user's choice.
  connect(box, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
}

void FGXUserStringListBox::AttachEdit(QLineEdit* edit) {
  m_edit = edit;
  if (edit) edit->setReadOnly(!m_list->canEdit);
}

int FGXUserStringListBox::Selected() const {
  if (!m_box) return -1;
  const QList<QListWidgetItem*> items = m_box->selectedItems();
  return items.isEmpty() ? -1 : m_box->row(items.front());
}

void FGXUserStringListBox::SetSelection(int index) {
  if (!m_box) return;
  // Blocked because clearing and selecting would otherwise report a choice for each step; callers
  // report once when they are done.
  const QSignalBlocker quiet(m_box);
  m_box->clearSelection();
  if (index >= 0 && index < m_box->count()) {
    m_box->setCurrentRow(index);
    m_box->item(index)->setSelected(true);
  }
  m_box->viewport()->update();
}

void FGXUserStringListBox::SelectionChanged() {
  const int s = Selected();
  if (m_edit) {
    // Filling the edit must not look like typing to whoever listens to it.
    const QSignalBlocker quiet(m_edit);
    m_edit->setEnabled(s >= 0);
    m_edit->setText(s >= 0 && s < m_list->count ? EntryText(m_list, s) : QString());
  }
  // The list counts its current entry from 1, with 0 for none: row 2 is stored as 3, and no
  // selection (-1) as 0.
  m_list->current = s + 1;
  if (m_list->selectionChanged)
    m_list->selectionChanged(s >= 0 && s < m_list->count ? m_list->tags[s] : 0, m_list->clientData);
}

void FGXUserStringListBox::Refill() {
  if (!m_box) return;
  {
    const QSignalBlocker quiet(m_box);
    m_box->clear();
    for (int i = 0; i < m_list->count; ++i) m_box->addItem(EntryText(m_list, i));
  }
  // An entry number beyond the rows selects nothing, and SelectionChanged then stores 0 as
  // current.
  SetSelection(m_list->current > 0 ? m_list->current - 1 : -1);
  SelectionChanged();
}

void FGXUserStringListBox::DeleteItem(int index) {
  if (!m_box || index < 0 || index >= m_list->count) return;
  if (!m_list->platformCanDeleteEntries) {
    // The core's list keeps entries it did not offer for deletion.
    Porvane_Assert(0, 1, "FGXUserStringListBox::DeleteItem called, even though platformCanDeleteEntries is false");
    return;
  }
  // Read before the row is taken out, since removing it can move the widget's selection.
  const int selected = Selected();
  {
    const QSignalBlocker quiet(m_box);
    delete m_box->takeItem(index);
  }
  const int remaining = m_list->count - 1;
  // The same row stays selected, now showing the entry that followed; at the end it steps back.
  // Deleting selected row 2 of 3 leaves 2 entries, so row 1 is chosen.
  if (selected >= 0 && remaining > 0) SetSelection(selected >= remaining ? selected - 1 : selected);
  else SetSelection(-1);
  // The later entries move down by one.
  MoveBlock(m_list->strings, index, m_list->count - 1);
  MoveBlock(m_list->tags, index, m_list->count - 1);
  // The deleted entry was moved to the last place, so the smaller count drops it. This must
  // precede SelectionChanged, which checks the row against the count.
  m_list->count = remaining;
  SelectionChanged();
}

void FGXUserStringListBox::OnNameEdited() {
  const int s = Selected();
  if (!m_edit || !m_box || s < 0 || s >= m_list->count) return;
  QString text = m_edit->text();
  // An entry with tag 0 is renamed without asking the core. When the callback returns false, the
  // name it left in the buffer replaces the typed one.
  if (m_list->nameChanged && m_list->tags[s] != 0) {
    char16_t buffer[kUserStringUnits] = {};
    StoreName(buffer, text);
    if (!m_list->nameChanged(m_list->tags[s], buffer, m_list->clientData))
      text = QString::fromUtf16(buffer, static_cast<qsizetype>(std::char_traits<char16_t>::length(buffer)));
  }
  {
    const QSignalBlocker quiet(m_box);
    m_box->item(s)->setText(CutName(text));
  }
  StoreName(m_list->strings[s], text);
}

void FGXUserStringListBox::MoveEntry(int from, int to) {
  if (!m_box || from < 0 || to < 0 || from >= m_list->count || to >= m_list->count || from == to) return;
  const int low = std::min(from, to), high = std::max(from, to);
  MoveBlock(m_list->strings, from, to);
  MoveBlock(m_list->tags, from, to);
  {
    const QSignalBlocker quiet(m_box);
    // The items stay where they are and take new texts; moving 4 to 1 rewrites rows 1 to 4 and no
    // others.
    for (int i = low; i <= high; ++i) m_box->item(i)->setText(EntryText(m_list, i));
  }
  SetSelection(to);
  SelectionChanged();
}

QRect FGXUserStringListBox::InsertionBand(int index) const { return DragList_InsertionBand(m_box, index); }

void FGXUserStringListBox::BeginDrag(int source) {
  if (!m_list->canReorder) return;
  m_drag.Begin(source);
}

void FGXUserStringListBox::UpdateCursor(QPoint global) {
  if (!m_list->canReorder) {
    m_box->viewport()->unsetCursor();
    return;
  }
  m_drag.UpdateCursor(global);
}

bool FGXUserStringListBox::eventFilter(QObject* watched, QEvent* event) {
  // A drag under way gets the event first; what it consumes reaches neither the code below nor the
  // widget.
  if (m_drag.Filter(watched, event)) return true;
  if (!m_box || watched != m_box->viewport()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // Left to the widget, the press selects the row itself and itemSelectionChanged reports it.
      if (!m_list->canReorder) return false;
      // The press selects the entry, as a click does, and picks it up.
      const int index = m_drag.PressedRow(event);
      if (index < 0) return false;
      if (Selected() != index) {
        SetSelection(index);
        SelectionChanged();
      }
      BeginDrag(index);
      // The press is consumed, so the widget never selects on it; that is why the selection was
      // made above.
      return true;
    }
    case QEvent::MouseButtonDblClick:
      return m_drag.IsDragging();
    default:
      return false;
  }
}
