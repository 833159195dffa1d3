// The preferences sheet and its seven pages. The sheet owns no preference data: the core
// hands over its DialogSheetTable (one entry array per page, and the page kind to open on,
// which the sheet writes back as it goes) and the change procedure that it tells of every
// save. The pages move the entries to and from their controls through the page base's
// exchange and add what is theirs: list contents, the apply-to boxes, the colour buttons
// and choosers, the code-page and graphics lists, the reset to factory preferences.
#pragma once

#include <cstdint>

#include "port/dialogs/core_dialogs.h"
#include "porvane/os/os_colors.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/fgx_prop_sheet.h"

struct DialogSheetTable;
class QSlider;

// Control ids the pages share or that tests drive.
enum : int32_t {
  kPrefID_ThisSketch = 1264,
  kPrefID_NewSketches = 1265,
  kPrefID_DistanceUnit = 1110,
  kPrefID_DistancePrecision = 1108,
  kPrefID_AngleUnit = 1111,
  kPrefID_AnglePrecision = 1112,
  kPrefID_OtherPrecision = 1115,
  kPrefID_FirstColorButton = 1008,  // 1008..1015, entry = id - 1004
  kPrefID_InteriorsButton = 1011,
  kPrefID_InteriorsLabel = 1716,
  kPrefID_RandomInteriors = 1262,
  kPrefID_FadeSpeed = 1166,
  kPrefID_ChangeStyles = 1714,
  kPrefID_Opacity = 1252,
  kPrefID_MaxSamples = 1258,
  kPrefID_EditColorMenu = 1262,
  kPrefID_ResetAll = 1260,
  kPrefID_Encodings = 1433,
  kPrefID_EncodingOverride = 1434,
  kPrefID_Graphics = 1700,
};

// (page kind, entry index) -> the control that shows the entry, 0 for none. A pair that no
// page has answers 0 with a warning.
int32_t PrefCtrlID(int32_t pageKind, int32_t index);

// The apply-to boxes ("This Sketch", "New Sketches") of the page window.
int32_t PrefDlg_GetApplyScope(const QWidget* page);
void PrefDlg_SetApplyScope(QWidget* page, int32_t scope);
// After a click on one box: one of the two always stays checked.
void PrefDlg_OnApplyScopeClicked(QWidget* page, int32_t clickedId);
void PrefDlg_SaveApplyScope(const QWidget* page);
void PrefDlg_LoadApplyScope(QWidget* page);

// Appends the entries first..first+count-1 of the OS string table to the combo when it is
// there and empty.
void PrefDlg_FillComboFromStrings(QWidget* combo, int32_t table, int32_t first, int32_t count);

// The colour choosers of the pages: a non-native colour dialog over the owner starting
// from *color whose sixteen custom colours are custom[]. 1 on OK, with the chosen colour
// in *color and the custom colours as the user left them in custom[]; 0 and both
// untouched on Cancel. A help topic above 0 adds the "&Help" button (1038), which opens
// the topic and leaves the chooser open. The colour menu's editor calls its custom colours
// "&Menu Colors:" and the button that sets the chosen one "Set &New Color" (712).
int PrefDlg_RunColorChooser(QWidget* owner, OS_Color* color, OS_Color custom[kOSColorTableSize], const QString& title,
                            int32_t helpTopic = 0, bool editsColorMenu = false);

// The change procedure that the sheet tells of every save.
int DlgPref_DialogContentsHaveChanged(void* dialogData);

class CPrefDlg : public CFGXPropSheet {
 public:
  CPrefDlg(DialogSheetTable* record, bool advanced, OS_DialogContentsChangedProc changeProc);
  explicit CPrefDlg(const Win_DialogRequest& request);
  ~CPrefDlg() override;

  void UpdatePages(bool remove) override;
  bool Advanced() const { return m_advanced; }
  DialogSheetTable* Record() const { return static_cast<DialogSheetTable*>(Sheet()); }
  // The page of the kind, or none.
  FGXPropPage* PageOfKind(int32_t kind) const;

 private:
  bool m_advanced = false;
};

// Dialog types 5 (plain) and 22 (advanced) open the sheet.
void PrefDlg_Register();

class PrefUnitPage : public FGXPropPage {
 public:
  explicit PrefUnitPage(DlgControl* entries);
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
};

class PrefColorPage : public FGXPropPage {
 public:
  explicit PrefColorPage(DlgControl* entries);
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  // The colour of a button's entry (ids 1008..1015).
  OS_Color ButtonColor(int32_t id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseButtonColor(int32_t id);
  QSlider* m_slider = nullptr;
};

class PrefTextPage : public FGXPropPage {
 public:
  explicit PrefTextPage(DlgControl* entries);
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  // "Change Individual Styles...": the text styles dialog over a copy of the page's styles.
  void OnChangeStyles();
};

class PrefStylusPage : public FGXPropPage {
 public:
  explicit PrefStylusPage(DlgControl* entries);
  bool ExchangeControls(DataExchange& dx) override;
};

class PrefExportPage : public FGXPropPage {
 public:
  explicit PrefExportPage(DlgControl* entries);
  bool ExchangeControls(DataExchange& dx) override;
};

class PrefSamplePage : public FGXPropPage {
 public:
  explicit PrefSamplePage(DlgControl* entries);
  bool OnCommand(int32_t id, int32_t code) override;
};

class PrefSystemPage : public FGXPropPage {
 public:
  explicit PrefSystemPage(DlgControl* entries);
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

 private:
  void OnGraphicsChanged();
  void EditColorMenu();
  void ResetAll();
};
