/*
 * Builds and rebuilds the tabbed sheet that edits one object's properties. The record holds one
 * control array per sheet kind; BuildPages walks it and has the registered maker turn each array
 * into a page, so makers must be registered before a sheet is opened. When the target changes,
 * UpdatePages(true) takes the pages down and UpdatePages(false) moves the record on and calls
 * BuildPages again, with the Object page living through both. The sheet to open on travels through
 * the record's firstSheet, which is refreshed from gLastExchangedSheet when pages come down and
 * when the dialog is destroyed.
 */
#include "shell/sheets/properties_dialog.h"

#include <array>

#include "dialogs/properties_dialog.h"
#include "labels/label.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/properties_pages.h"
#include "shell/sheets/properties_page_animation.h"
#include "shell/sheets/properties_pages_buttons.h"
#include "shell/sheets/properties_pages_misc.h"
#include "shell/sheets/properties_pages_plot.h"

namespace {

// Compared with QString::size, so the limit counts UTF-16 units: a character outside the basic
// plane counts as two.
constexpr int32_t kTitleMaxChars = 45;
constexpr int32_t kTitleUnits = 256;
constexpr int32_t kInterfaceTextTable = 3;
constexpr uint16_t kRow_PropertiesOf = 19;
constexpr int32_t kObjectHelpTopic = 7;

// The control ids of each sheet's entries, in entry order.
constexpr std::array<std::array<int16_t, 14>, kPropertySheetCount> kControlIds = {{
    {0, 0, 1066, 0, 1015, 1016, 1159, 1071},                                  // Object
    {1064, 1065, 1067, 1100, 0},                                              // Label
    {1380, 1384, 1385, 1386, 1340},                                           // Marker
    {1440, 1159},                                                             // Opacity
    {1075, 1073, 1125, 1126, 1127, 0, 1159, 1437},                            // Plot
    {1078, 1266, 1252, 0, 1715},                                              // Value
    {0, 0, 0, 0, 0, 1330, 1322, 1323, 1133, 1310, 1313, 1315, 1317, 1319},   // Animate
    {1266, 1129, 1159},                                                       // Hide/Show
    {1130, 1266},                                                             // Move
    {1145},                                                                   // Scroll
    {1203, 1213, 1214, 1153},                                                 // Link
    {1305, 1160, 1159, 1161, 1266, 1252, 1253},                               // Presentation
    {1281, 1266, 1294, 0},                                                    // Iteration
    {1253, 1254, 1307, 1257, 1258, 1266},                                     // Parameter
    {1159},                                                                   // Table
    {1380},                                                                   // Axis
    {1561, 1261},                                                             // Function
}};
// Indexed by sheet index like kControlIds, not by the order in which pages are built. The first
// entry has to agree with kObjectHelpTopic, which BuildPages passes for the Object page directly.
constexpr std::array<int32_t, kPropertySheetCount> kHelpTopics = {7,  8,  22, 20, 9,  10, 11, 12, 13,
                                                                  14, 15, 16, 17, 18, 19, 21, 23};

// The table is a function-local static, so it exists from the first call whichever source file
// registers first. Slots start out null, which BuildPages reads as "no page for this sheet".
std::array<PropPageMaker, kPropertySheetCount>& Makers() {
  static std::array<PropPageMaker, kPropertySheetCount> makers{};
  return makers;
}

// Fills the template's parameter with the target. The type decides whether its name or its label
// is put in, which is how PropDlg_MakeTitle gets its two forms from one template.
QString Substituted(const char16_t* templateText, GObj target, int32_t parameterType) {
  char16_t out[kTitleUnits] = {};
  const TemplateParameter parameter{parameterType, static_cast<int32_t>(target), 0, nullptr};
  UTF16_SubstituteParametersByArray(templateText, out, &parameter, 1, kTitleUnits);
  return QString::fromUtf16(out);
}

DialogSheetTable* TableOf(const Win_DialogRequest& request) { return static_cast<DialogSheetTable*>(request.dialogData); }

}  // namespace

// This order differs from the index order of kControlIds: Presentation comes before Scroll and
// Link here. A page's position and its sheet index are therefore different numbers and must not be
// exchanged.
const int32_t kPropSheetBuildOrder[kDialogMaxSheets - 1] = {
    kPropertySheet_Label,          kPropertySheet_Marker,       kPropertySheet_Opacity,
    kPropertySheet_Plot,           kPropertySheet_Value,        kPropertySheet_AnimateButton,
    kPropertySheet_ShowHideButton, kPropertySheet_MoveButton,   kPropertySheet_Presentation,
    kPropertySheet_ScrollButton,   kPropertySheet_LinkButton,   kPropertySheet_Iteration,
    kPropertySheet_Parameter,      kPropertySheet_Table,        kPropertySheet_Axis,
    kPropertySheet_Function,
};

int32_t PropCtrlID(int32_t sheet, int32_t index) {
  if (sheet < 0 || sheet >= kPropertySheetCount || index < 0 || index >= DlgProp_GetSheetControlCount(sheet)) {
    Porvane_Assert(false, 1, "propdlg: PropCtrlID doesn't know what value to return.");
    return 0;
  }
  // Rows shorter than 14 are padded with zeros, and the count check above keeps callers off the
  // padding. For example, sheet 1 with index 2 gives 1067.
  return kControlIds[static_cast<size_t>(sheet)][static_cast<size_t>(index)];
}

int32_t PropSheet_HelpTopic(int32_t sheet) {
  return sheet >= 0 && sheet < kPropertySheetCount ? kHelpTopics[static_cast<size_t>(sheet)] : 0;
}

QString PropDlg_MakeTitle(GObj target) {
  if (!target) return {};
  char16_t templateText[kTitleUnits] = {};
  OS_GetStringAsUTF16(kInterfaceTextTable, kRow_PropertiesOf, templateText, kTitleUnits);
  QString title = Substituted(templateText, target, kParam_GObjName);
  if (title.size() <= kTitleMaxChars) return title;
  title = Substituted(templateText, target, kParam_GObjLabel);
  if (title.size() <= kTitleMaxChars) return title;
  // Last resort when even the label form is over 45. The label is copied into the QString while it
  // is locked and unlocked only afterwards; it is not measured again, so this title can be longer
  // than the limit.
  int32_t length = 0;
  const char16_t* label = Label_GetLockedLabelPtr(target, 0, &length);
  title = label ? QString::fromUtf16(label, length) : QString();
  Label_UnlockLabel(target);
  return title;
}

PropPageMaker PropDlg_RegisterPageMaker(int32_t sheet, PropPageMaker maker) {
  // The Object sheet is refused because BuildPages makes that page itself. A null answer means
  // either a refused index or a slot that was empty.
  if (sheet <= kPropertySheet_Object || sheet >= kPropertySheetCount) return nullptr;
  PropPageMaker& slot = Makers()[static_cast<size_t>(sheet)];
  const PropPageMaker previous = slot;
  slot = maker;
  return previous;
}

CPropDlg::CPropDlg(DialogSheetTable* record, bool backClicks, const CFGXChangeProc& changeProc, QWidget* parent)
    : CFGXPropSheet(QString(), backClicks, record, static_cast<bool>(changeProc), changeProc, parent, 0),
      m_record(record) {
  // The window is not visible yet, so the chosen page is only noted in m_pendingActive and
  // OnInitDialog activates it.
  BuildPages(m_record ? m_record->firstSheet : 0);
}

CPropDlg::CPropDlg(const Win_DialogRequest& request)
    : CPropDlg(TableOf(request), request.flag != 0, Dialog_AdaptChangeProc(request.contentsChanged),
               request.parent) {}

CPropDlg::~CPropDlg() {
  // Going from the last page down keeps the remaining indices valid.
  for (int i = GetPageCount() - 1; i >= 0; --i) RemovePage(i);
  // The next properties sheet opens where the user worked last.
  if (m_record) m_record->firstSheet = gLastExchangedSheet;
}

void CPropDlg::BuildPages(int32_t firstSheet) {
  DlgControl* object = m_record ? m_record->sheets[kPropertySheet_Object] : nullptr;
  auto* objectPage = dynamic_cast<PropObjectPage*>(GetPage(0));
  if (!object) {
    // The core could not make the arrays for the new object: there is nothing to show.
    m_targetCell = nullptr;
    if (objectPage) objectPage->Retarget(nullptr);
    if (isVisible()) reject();
    return;
  }
  // Points into the record's Object array instead of copying the handle. The arrays are made anew
  // for a new target, so the pointer has to be set again on each build; Target() reads through it.
  m_targetCell = &object[kPropObject_Target].value.handle;
  const GObj target = static_cast<GObj>(*m_targetCell);
  int active = -1;
  // Counts the pages really added, as skipped sheets take no position. With arrays and makers for
  // Label and Plot only, Object is 0, Label 1 and Plot 2, so a firstSheet of Plot activates page
  // 2.
  int position = 0;
  if (objectPage) {
    // The record's arrays were made anew for the target: the surviving page follows them.
    objectPage->Retarget(object);
    objectPage->UpdateData(false);
  } else {
    AddSectionPage(new PropObjectPage(object, PropCtrlID), kObjectHelpTopic);
  }
  if (firstSheet == kPropertySheet_Object) active = position;
  ++position;
  for (const int32_t sheet : kPropSheetBuildOrder) {
    DlgControl* controls = m_record->sheets[sheet];
    const PropPageMaker maker = Makers()[static_cast<size_t>(sheet)];
    if (!controls || !maker) continue;
    FGXPropPage* page = maker(controls, target);
    if (!page) continue;
    AddSectionPage(page, PropSheet_HelpTopic(sheet));
    if (firstSheet == sheet) active = position;
    ++position;
  }
  setWindowTitle(PropDlg_MakeTitle(target));
  // The wanted sheet may not exist for the new object; the Object page then opens instead.
  if (active < 0) active = 0;
  if (isVisible())
    SetActivePage(active);
  else
    m_pendingActive = active;
}

void CPropDlg::RemovePages() {
  Porvane_Assert(GetPageCount() > 0, 1, "CPropDlg::RemovePages called without any pages at all.");
  // Stops at 1 so that the Object page stays for BuildPages to retarget.
  for (int i = GetPageCount() - 1; i >= 1; --i) RemovePage(i);
  if (FGXPropPage* object = GetPage(0)) object->UpdateData(true);
}

void CPropDlg::UpdatePages(bool remove) {
  if (!m_record) return;
  if (remove) {
    // Taken before RemovePages, which ends with an exchange on the Object page.
    m_record->firstSheet = gLastExchangedSheet;
    RemovePages();
    return;
  }
  // A click in the sketch leaves the object it chose in the Object sheet; the core moves the
  // record there before the pages are built for it.
  const DlgControl* object = m_record->sheets[kPropertySheet_Object];
  // The callback may replace the record's arrays, so the object pointer must not be used after it.
  // BuildPages reads the arrays and firstSheet afresh.
  if (object && object[kPropObject_NextTarget].value.handle) PropTargetChangedCallback(m_record);
  BuildPages(m_record->firstSheet);
}

bool CPropDlg::OnInitDialog() {
  const bool result = CFGXPropSheet::OnInitDialog();
  if (m_pendingActive > 0) SetActivePage(m_pendingActive);
  m_pendingActive = -1;
  return result;
}

void PropDlg_Register() {
  PropPages_Register();
  PropPlotPages_Register();
  PropMiscPages_Register();
  PropButtonPages_Register();
  PropAnimationPage_Register();
  Dialog_RegisterMaker<CPropDlg>(kDialogKind_Properties);
}
