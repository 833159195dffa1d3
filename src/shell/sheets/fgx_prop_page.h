// The base of every page of the program's property sheets. A page is built from a template
// and owns a slice of its sheet's dialog contents record: its entries, their count and a
// function that maps each entry to a control of the page. It exchanges all of them at once
// when it is shown and when it is left, tells the sheet's change procedure after saving, and
// can make the sheet larger while it shows a control that needs the room (its extent
// control), and as small again when it is left.
#pragma once

#include <QWidget>

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "port/dialogs/dialog_template.h"

struct DataExchange;
class CFGXPropSheet;
class SmartEdit;

// (page kind, entry index) -> the control id of the entry on that page, 0 for none.
using FGXPropPageIdMap = int32_t (*)(int32_t pageKind, int32_t index);

// The page kind whose controls were exchanged last: the page the properties and preferences
// sheets open on next.
extern int32_t gLastExchangedSheet;

// The id that a template's unnamed controls have as a page's extent control.
constexpr int32_t kUnnamedControlId = 0xFFFF;

class FGXPropPage : public QWidget, public Win_ControlHost {
 public:
  FGXPropPage(const Win_DialogTemplate& pageTemplate, int32_t extentControlId, DlgControl* entries, void* target,
              FGXPropPageIdMap idMap, int32_t pageKind, int32_t controlCount);
  // A page without entries.
  explicit FGXPropPage(const Win_DialogTemplate& pageTemplate);
  ~FGXPropPage() override;

  virtual void ShowHelp();
  virtual int32_t GetHelpTopic() const { return m_helpTopic; }
  // Exchanges every entry that has a control on the page; false when a typed value was refused.
  virtual bool ExchangeControls(DataExchange& dx);
  virtual int32_t GetExtentControl() const { return m_extentControlId; }
  // The control of the extent id: for the id of the unnamed controls, the first unnamed one.
  QWidget* ExtentWidget() const;
  // The extent control's rectangle in the page, with the group box that holds it; empty
  // without an extent control.
  QRect ExtentRect() const;
  void SetHelpTopic(int32_t topic) { m_helpTopic = topic; }

  // A numeric edit in the place of the page's edit control (a child of the page); none when
  // the page has no edit of that id.
  SmartEdit* AttachSmartEdit(int32_t id, const char16_t* allowedChars, bool escapeLeaves);

  // The exchange of the page: the entries, then, when saving, the sheet's change procedure
  // (and a reload when it changed the record).
  virtual void DoDataExchange(DataExchange& dx);
  // Runs the exchange; false when it failed (the failing control has the focus).
  bool UpdateData(bool save);
  // Whether the page's own exchange is running (the notifications of the controls it fills
  // are not the user's).
  bool IsExchanging() const { return m_inUpdateData; }

  // The sheet's page operations. OnSetActive fills the controls as the page comes up and
  // grows the sheet for the extent control; OnKillActive saves as the page is left (false
  // keeps it up) and shrinks the sheet back.
  virtual bool OnSetActive();
  virtual bool OnKillActive();
  virtual void OnOK();
  virtual void OnCancel();
  bool OnCommand(int32_t id, int32_t code) override;
  // The sheet takes the page off while it shows: the sheet gets its size back, nothing is saved.
  void UndoGrowth();
  // The page's extent control changed while it shows: the sheet gets its size back and
  // grows again for the new one.
  void RegrowSheet();

  // The tab's text: the template's caption.
  QString Title() const { return m_title; }
  int32_t TemplateId() const { return m_templateId; }
  QSize TemplateSize() const { return m_templateSize; }
  // The height of the sheet's page area at which the page's extent control just shows, in
  // a tab control whose frame is frameWidth wide; the template's height without one.
  int NeededHeight(int frameWidth) const;
  int32_t PageKind() const { return m_pageKind; }
  int32_t ControlCount() const { return m_controlCount; }
  DlgControl* Entries() const { return m_entries; }
  // The record's arrays can move (a sheet switched to another object): the page's entries follow.
  void SetEntries(DlgControl* entries) { m_entries = entries; }
  void* Target() const { return m_target; }
  bool IsDismissing() const { return m_dismissing; }
  void SetDismissing(bool dismissing) { m_dismissing = dismissing; }
  int32_t GrowthWidth() const { return m_growthWidth; }
  int32_t GrowthHeight() const { return m_growthHeight; }
  // The sheet the page is in, or none.
  CFGXPropSheet* Sheet() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void GrowSheet(int sign);

  int32_t m_helpTopic = 0;
  int32_t m_pageKind = 0;
  int32_t m_controlCount = 0;
  DlgControl* m_entries = nullptr;
  void* m_target = nullptr;
  FGXPropPageIdMap m_idMap = nullptr;
  bool m_dismissing = false;
  int32_t m_growthHeight = 0;
  int32_t m_growthWidth = 0;
  int32_t m_extentControlId = 0;
  bool m_grown = false;
  bool m_inUpdateData = false;
  int32_t m_templateId = 0;
  QSize m_templateSize;
  QString m_title;
};
