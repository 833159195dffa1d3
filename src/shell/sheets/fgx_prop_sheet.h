// The base of the program's two property sheets (object properties and preferences): a
// dialog of pages under tabs with the buttons Help, Cancel and OK (no Apply). Like the dialog
// base it keeps the core's idle work going while it runs, holds the dialog contents record and
// the core's change procedure, remembers where sheets were placed (one place for all sheets)
// and lets the user click sketch objects while it is open (back-clicks); a click that yields
// a procedure takes the pages down, runs it on the record and builds the pages again when it
// changed the record.
//
// A page is left only when it saves: a page whose typed value is refused keeps its tab.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QPointer>

#include <cstdint>
#include <vector>

#include "shell/dialogs/fgx_dialog.h"

class QPushButton;
class QTabWidget;
class FGXPropPage;

// The id of the sheet's tab control.
constexpr int32_t kWinID_SheetTabs = 12320;
// The sheet's Help button.
constexpr int32_t kWinID_SheetHelp = 9;

class CFGXPropSheet : public QDialog, public BackClickHost {
 public:
  // The caption (a resource string, or the text), whether the sheet fields back-clicks, the
  // record, whether it has a change procedure and the procedure, the parent (none: the main
  // window) and the page to open on.
  CFGXPropSheet(int32_t captionId, bool backClicks, void* sheet, bool hasChangeProc, CFGXChangeProc changeProc,
                QWidget* parent, int32_t firstPage);
  CFGXPropSheet(const QString& caption, bool backClicks, void* sheet, bool hasChangeProc, CFGXChangeProc changeProc,
                QWidget* parent, int32_t firstPage);
  ~CFGXPropSheet() override;

  // Adds the page (the sheet owns it from here on) with its help topic.
  void AddSectionPage(FGXPropPage* page, int32_t helpTopic);
  // Takes the page at the index off the sheet and deletes it, exchanging nothing; when it was
  // the active page, none is active until one is chosen or added.
  void RemovePage(int index);
  int GetPageCount() const;
  FGXPropPage* GetPage(int index) const;
  FGXPropPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Leaves the active page (which must save) for the one at the index; false when the active
  // page refused or there is no such page.
  bool SetActivePage(int index);

  // Runs the sheet to its end: kIDOK or kIDCANCEL. Without a visible main window nothing is
  // shown and the answer is Cancel.
  int DoModal();
  int exec() override;
  // The close box and Escape are Cancel; Return on the default button is OK.
  void reject() override;
  void accept() override;

  // The operations of the system's virtual table, in order.
  virtual void StopIdleTimer();
  // With true the subclass takes its pages down, keeping in the record the page on view;
  // with false it builds them again from the record.
  virtual void UpdatePages(bool remove);
  virtual bool UpdateData(bool save);
  virtual int32_t SavedPosition(bool store, QPoint* point);

  // Back-clicks: activation and deactivation of the sheet's window; a click over any view of
  // the current sketch takes the pages down around the core's procedure.
  void OnActivate(bool active, QWidget* other) override;
  bool OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) override;

  void* Sheet() const { return m_sheet; }
  bool HasChangeProc() const { return m_hasChangeProc; }
  // Tells the change procedure of the record; its answer (non-zero: the record changed).
  int32_t CallChangeProc();
  QTabWidget* TabControl() const { return m_tabs; }
  QPushButton* Button(int32_t id) const;
  bool OnCommand(int32_t id, int32_t code);

 protected:
  // Once, before the sheet is first shown: lays out pages and buttons, places the sheet.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Init(const QString& caption, bool backClicks, void* sheet, bool hasChangeProc, CFGXChangeProc changeProc,
            int32_t firstPage);
  void PreTranslateMessage(QEvent* event);
  void LayOut();
  void ChainTabOrder();

  bool m_backClickEnabled = false;
  bool m_hasChangeProc = false;
  void* m_sheet = nullptr;
  bool m_inUpdateData = false;
  CFGXChangeProc m_changeProc;
  bool m_initialized = false;
  bool m_stopped = false;
  bool m_switching = false;
  int32_t m_firstPage = 0;
  int m_currentIndex = -1;
  QTabWidget* m_tabs = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_help = nullptr;
};
