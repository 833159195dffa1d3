// "Document Options": the pages and the custom tools of the frontmost document in one list,
// switched between by two radio buttons. Every change goes to the book (or the core's tool
// cache) at once, and the document window follows the selected page; the core keeps or
// undoes the changes when the dialog ends.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <memory>

#include "shell/controls/drag_list.h"
#include "shell/dialogs/fgx_dialog.h"

class CDocOptions;
class CMenuButton;
struct Book;
struct Sketch;

// The drag list of the dialog: an item is dragged to another place, shown by an insertion
// band, and the dialog moves the page or tool when it is dropped.
class CDocOptListBox : public QObject {
 public:
  explicit CDocOptListBox(CDocOptions* owner) : m_owner(owner) {}
  ~CDocOptListBox() override;
  void Attach(QListWidget* box);
  QListWidget* Box() const { return m_box; }

  // The item under the global point; with pastEnd the slot just below the last item gives
  // the count; else -1. With scroll the list scrolls a row near its edges.
  int ItemFromPoint(QPoint global, bool pastEnd, bool scroll);
  int InsertMark() const { return m_drag.Mark(); }
  bool IsDragging() const { return m_drag.IsDragging(); }

  void BeginDrag(int source);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDocOptions* m_owner;
  QPointer<QListWidget> m_box;
  DragListReorder m_drag;
};

class CDocOptions : public CFGXDialog {
 public:
  explicit CDocOptions(const Win_DialogRequest& request);
  ~CDocOptions() override;

  // Refills the list for the view and selects the item (negative: the current selection),
  // clamped to the list.
  void FillList(int selection);
  // Shows, hides, enables and labels the controls for the current state.
  void UpdateControls();
  // Moves a page or tool (a drop in the list).
  void MoveItem(int from, int to);
  // The page just copied from another document (the book's last) takes that document's
  // title, with the page number when it had several pages, unless it has a name already.
  static void NameCopiedPage(Book* sourceBook, Sketch* sourcePage, int32_t sourceIndex);

  bool PagesView() const { return m_pagesView; }
  CDocOptListBox& List() { return m_list; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, int32_t code) override;
  void OnOK() override;

 private:
  void SetViewLabels();
  void CommitName();
  void SwitchView(bool pages);
  void AddPageMenu();
  void CopyToolMenu();
  int Selection() const;
  int Count() const;

  CDocOptListBox m_list;
  CMenuButton* m_addButton = nullptr;  // a child of the dialog
  bool m_pagesView = true;
  int m_savedToolSel = 0;
  int m_curSel = -1;
  uint8_t m_busy = 0;
};

// Registers the dialog for OS_InvokeDialog.
void DocOptionsDialog_Register();
