// The list box that shows and edits a core UserStringList in place: the user selects an
// entry, renames it in an attached edit, drags it to another place and deletes it, and every
// change goes straight into the list, whose callbacks tell the core about selection changes
// and let it correct a new name.
//
// It works over a list widget of a dialog's template, as a drag list is bound to an existing
// list control: it takes the widget's mouse (the drag with its insertion band, the cursors)
// and fills it from the list.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>

#include "dialogs/user_string_list.h"
#include "shell/controls/drag_list.h"


class FGXUserStringListBox : public QObject {
 public:
  explicit FGXUserStringListBox(UserStringList* list);
  ~FGXUserStringListBox() override;

  // Binds the list box to the widget (once).
  void Attach(QListWidget* box);
  QListWidget* Box() const { return m_box; }
  // The edit that shows and renames the selected entry; read-only unless the list allows
  // editing.
  void AttachEdit(QLineEdit* edit);
  // Fills the widget from the list and selects its current entry.
  void Refill();
  // Removes the entry at the index (when the list allows deleting).
  void DeleteItem(int index);
  // The attached edit's text changed: the selected entry takes it as its name.
  void OnNameEdited();
  // The entry moves from one place to another; those between shift toward its old place.
  virtual void MoveEntry(int from, int to);

  // The band of the insertion mark at the index, in the viewport's coordinates.
  QRect InsertionBand(int index) const;
  int InsertionMark() const { return m_drag.Mark(); }
  bool Dragging() const { return m_drag.IsDragging(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectionChanged();
  void SetSelection(int index);
  int Selected() const;
  void BeginDrag(int source);
  void UpdateCursor(QPoint global);

  UserStringList* m_list;
  QPointer<QListWidget> m_box;
  QPointer<QLineEdit> m_edit;
  DragListReorder m_drag;
};
