/*
 * Builds the preferences sheet over a record of entry arrays, one array per page kind, and moves
 * values between those entries and the page controls. CPrefDlg adds a page for each kind whose
 * array is there, the advanced sheet starting at Export, and names the last page in the record
 * when it takes them down. PrefCtrlID ties an entry's index to its control, and the
 * ExchangeControls of most pages wraps the base exchange with list filling, enabling or value
 * mapping. The Units, Color and Text pages share one apply scope through gPrefApplyScope, so a
 * choice saved on one shows on the next that loads.
 */
#include "shell/sheets/preferences_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <array>
#include <cmath>

#include "dialogs/dialog_sheets.h"
#include "dialogs/preferences_dialog.h"
#include "port/pictures/back_buffers.h"
#include "port/dialogs/color_chooser.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_state.h"
#include "port/text/pref_code_pages.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "porvane/url_params.h"
#include "porvane/user_errors.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/dialogs/font_dialogs.h"
#include "shell/app/resource_strings.h"

namespace {

using C = Win_TemplateControl;
using K = Win_ControlKind;

constexpr int32_t kIDS_Preferences = 1396;
constexpr int32_t kIDS_AdvancedPreferences = 1397;
// The first of six consecutive strings, 1398 to 1403, that fill the three precision lists of the
// Units page in this order.
constexpr int32_t kIDS_FirstPrecision = 1398;
// The first of four consecutive strings, 1407 to 1410, for the bitmap scale list of the Export
// page.
constexpr int32_t kIDS_FirstBitmapScale = 1407;
constexpr int32_t kIDS_GraphicsNone = 1701;
constexpr int32_t kIDS_GraphicsDirectX = 1702;
constexpr int32_t kIDS_GraphicsOpenGL = 1703;
constexpr int32_t kValuesTable = 7;
constexpr int32_t kPanelsTable = 17;
constexpr int32_t kOpenGLProblem = 435;
constexpr OS_Color kInteriorsDisabledFrame = 0xC0C0C0;
constexpr int32_t kColorChooserHelpID = 1038;
constexpr int32_t kColorMenuSetColorID = 712;
constexpr int32_t kColorMenuHelpTopic = 56;

// Help topics of the pages, by page kind.
constexpr int32_t kFirstPageTopic = 25;

// Entries per page kind, in the order of the rows in PrefCtrlID. An entry needs no control:
// Color's 13 are 4 check boxes and 9 colours, of which the page shows 8, and the last of Text's 8
// has the id 0.
constexpr int32_t kEntryCounts[kPrefSheetCount] = {5, 13, 8, 7, 3, 4, 8};

// ---- page templates (dialog units)

constexpr std::array kApplyTo = {
    C{-1, K::GroupBox, u"Apply To", 7, 144, 236, 32},
    C{kPrefID_ThisSketch, K::CheckBox, u"This Sketch", 16, 158, 80, 10},
    C{kPrefID_NewSketches, K::CheckBox, u"New Sketches", 110, 158, 80, 10},
};
// The Units page's few rows leave the scope right under them, not at the foot of the page.
constexpr std::array kUnitApplyTo = {
    C{-1, K::GroupBox, u"Apply To", 7, 84, 236, 32},
    C{kPrefID_ThisSketch, K::CheckBox, u"This Sketch", 16, 98, 80, 10},
    C{kPrefID_NewSketches, K::CheckBox, u"New Sketches", 110, 98, 80, 10},
};

// The texts between dollar signs are placeholders: PrefUnitPage::ExchangeControls puts table
// strings in their place on each load, finding the labels by the ids 1109, 1113, 1116 and 1117.
// Labels that stay as written can do with the id -1.
constexpr std::array kUnitControls = {
    C{-1, K::Static, u"Units", 60, 8, 70, 8},
    C{-1, K::Static, u"Precision", 140, 8, 80, 8},
    C{1109, K::Static, u"$Distance$", 7, 24, 50, 8},
    C{kPrefID_DistanceUnit, K::DropList, u"", 60, 22, 72, 13},
    C{kPrefID_DistancePrecision, K::DropList, u"", 140, 22, 85, 13},
    C{1113, K::Static, u"$Angle$", 7, 44, 50, 8},
    C{kPrefID_AngleUnit, K::DropList, u"", 60, 42, 72, 13},
    C{kPrefID_AnglePrecision, K::DropList, u"", 140, 42, 85, 13},
    C{1116, K::Static, u"$Others$", 7, 64, 50, 8},
    C{1117, K::Static, u"$none$", 62, 64, 70, 8},
    C{kPrefID_OtherPrecision, K::DropList, u"", 140, 62, 85, 13},
    kUnitApplyTo[0], kUnitApplyTo[1], kUnitApplyTo[2],
};
constexpr Win_DialogTemplate kUnitTemplate{175, u"Units", 250, 182, kUnitControls};

// A colour button's id is its entry's index plus 1004, so 1008 is entry 4 and 1015 is entry 11;
// ButtonColor and ChooseButtonColor count on it, and renumbering a button would tie it to another
// colour. The buttons have no text because the page's event filter paints them.
constexpr std::array kColorControls = {
    C{-1, K::Static, u"Points:", 7, 10, 50, 8},
    C{1008, K::PushButton, u"", 60, 7, 40, 14},
    C{-1, K::Static, u"Lines:", 7, 28, 50, 8},
    C{1009, K::PushButton, u"", 60, 25, 40, 14},
    C{-1, K::Static, u"Circles:", 7, 46, 50, 8},
    C{1010, K::PushButton, u"", 60, 43, 40, 14},
    C{kPrefID_InteriorsLabel, K::Static, u"Interiors:", 7, 64, 50, 8},
    C{kPrefID_InteriorsButton, K::PushButton, u"", 60, 61, 40, 14},
    C{-1, K::Static, u"Plots:", 120, 10, 55, 8},
    C{1012, K::PushButton, u"", 178, 7, 40, 14},
    C{-1, K::Static, u"Point Loci:", 120, 28, 55, 8},
    C{1013, K::PushButton, u"", 178, 25, 40, 14},
    C{-1, K::Static, u"Selection:", 120, 46, 55, 8},
    C{1014, K::PushButton, u"", 178, 43, 40, 14},
    C{-1, K::Static, u"Background:", 120, 64, 55, 8},
    C{1015, K::PushButton, u"", 178, 61, 40, 14},
    C{kPrefID_RandomInteriors, K::CheckBox, u"Randomly Color New Interiors", 7, 82, 200, 10},
    C{1261, K::CheckBox, u"Update Automatically When Applying New Colors", 7, 96, 236, 10},
    C{1159, K::CheckBox, u"Fade Traces Over Time:", 7, 114, 112, 10},
    C{-1, K::Static, u"Fast", 121, 114, 18, 8},
    C{kPrefID_FadeSpeed, K::Slider, u"", 139, 111, 60, 16},
    C{-1, K::Static, u"Slow", 201, 114, 24, 8},
    kApplyTo[0], kApplyTo[1], kApplyTo[2],
};
constexpr Win_DialogTemplate kColorTemplate{191, u"Color", 250, 182, kColorControls};

// Ids are unique within a page only: 1261 is the "y=" box here and the automatic update box on the
// Color page. Look a control up through its own page.
constexpr std::array kTextControls = {
    C{-1, K::GroupBox, u"Show Labels Automatically", 7, 4, 236, 36},
    C{1106, K::CheckBox, u"For All New Points", 16, 15, 200, 10},
    C{1105, K::CheckBox, u"As Objects Are Measured", 16, 27, 200, 10},
    C{1713, K::CheckBox, u"Update Automatically when Restyling Existing Objects", 7, 46, 236, 10},
    C{kPrefID_ChangeStyles, K::PushButton, u"Change Individual Styles...", 7, 60, 120, 14},
    C{1159, K::CheckBox, u"Show Text Palette when Editing Captions", 7, 82, 236, 10},
    C{1160, K::CheckBox, u"Italicize All Mathematical Labels", 7, 96, 236, 10},
    C{1262, K::CheckBox, u"New Parameters Include Edit Boxes in Sketch", 7, 110, 236, 10},
    C{1261, K::CheckBox, u"New Functions Use \"y=\" Notation", 7, 124, 236, 10},
    kApplyTo[0], kApplyTo[1], kApplyTo[2],
};
constexpr Win_DialogTemplate kTextTemplate{174, u"Text", 250, 182, kTextControls};

// One entry serves a whole radio group and PrefCtrlID names just its first button: 1557 for Narrow
// and Wide, 1266 for the three buttons of the Information Tool. Those first buttons carry
// kWinStyle_Group, so a button put before one of them needs the style and the id in the map moved
// with it.
constexpr std::array kStylusControls = {
    C{-1, K::GroupBox, u"Arrow Tools", 7, 4, 236, 40},
    C{1441, K::CheckBox, u"Double-click Deselection", 16, 15, 150, 10},
    C{-1, K::Static, u"Selection Magnetism:", 16, 29, 90, 8, kWinStyle_NoWrap},
    C{1442, K::DropList, u"", 108, 27, 70, 13},
    C{-1, K::GroupBox, u"Polygon Tools", 7, 48, 236, 40},
    C{1553, K::CheckBox, u"Frame New Polygon Interiors", 16, 59, 150, 10},
    C{-1, K::Static, u"New polygon opacity:", 16, 73, 90, 8, kWinStyle_NoWrap},
    C{kPrefID_Opacity, K::Edit, u"", 108, 71, 40, 12},
    C{-1, K::Static, u"%", 151, 73, 10, 8},
    C{1555, K::GroupBox, u"Marker Tool", 7, 92, 236, 30},
    C{-1, K::Static, u"Ink:", 16, 105, 20, 8},
    C{1556, K::DropList, u"", 38, 103, 80, 13},
    C{1557, K::RadioButton, u"Narrow", 128, 104, 45, 10, kWinStyle_Group},
    C{1558, K::RadioButton, u"Wide", 175, 104, 45, 10},
    C{1560, K::GroupBox, u"Information Tool", 7, 126, 236, 26},
    C{1266, K::RadioButton, u"Parents", 16, 137, 60, 10, kWinStyle_Group},
    C{1267, K::RadioButton, u"Children", 80, 137, 60, 10},
    C{1268, K::RadioButton, u"Both", 144, 137, 60, 10},
};
constexpr Win_DialogTemplate kStylusTemplate{287, u"Tools", 250, 182, kStylusControls};

constexpr std::array kExportControls = {
    C{1159, K::CheckBox, u"Export Arrowheads on Lines and Rays", 7, 8, 236, 10},
    C{1717, K::GroupBox, u"Export Formats for Clipboard Cut/Copy", 7, 24, 236, 40},
    C{1266, K::RadioButton, u"Metafile and Bitmap", 16, 36, 150, 10, kWinStyle_Group},
    C{1267, K::RadioButton, u"Bitmap Only", 16, 49, 150, 10},
    C{-1, K::Static, u"Scale for Clipboard Bitmap Format:", 7, 74, 150, 8, kWinStyle_NoWrap},
    C{1280, K::DropList, u"", 160, 72, 60, 13},
};
constexpr Win_DialogTemplate kExportTemplate{239, u"Export", 250, 182, kExportControls};

constexpr std::array kSampleControls = {
    C{-1, K::Static, u"Number of Samples for New Point Loci:", 7, 10, 178, 8, kWinStyle_NoWrap},
    C{1256, K::Edit, u"", 188, 8, 50, 12},
    C{-1, K::Static, u"Number of Samples for New Function Plots:", 7, 28, 178, 8, kWinStyle_NoWrap},
    C{1257, K::Edit, u"", 188, 26, 50, 12},
    C{-1, K::Static, u"Maximum Number of Locus/Plot Samples:", 7, 46, 178, 8, kWinStyle_NoWrap},
    C{kPrefID_MaxSamples, K::Edit, u"", 188, 44, 50, 12},
    C{1730, K::Static, u"Maximum Number of Iteration Samples:", 7, 64, 178, 8, kWinStyle_NoWrap},
    C{1259, K::Edit, u"", 188, 62, 50, 12},
};
constexpr Win_DialogTemplate kSampleTemplate{238, u"Sampling", 250, 182, kSampleControls};

// Entry 4 of this page, the colour menu table, has no control of its own; the Edit Color Menu
// button reaches it through EditColorMenu.
constexpr std::array kSystemControls = {
    C{-1, K::Static, u"Ideal Medium (1.0) Speed:", 7, 10, 110, 8, kWinStyle_NoWrap},
    C{1252, K::Edit, u"", 120, 8, 50, 12},
    C{1254, K::Static, u"cm/sec", 174, 10, 64, 8},
    C{1378, K::Static, u"Screen Resolution:", 7, 28, 110, 8, kWinStyle_NoWrap},
    C{1253, K::Edit, u"", 120, 26, 50, 12},
    C{1255, K::Static, u"pix/cm", 174, 28, 64, 8},
    C{-1, K::Static, u"Accelerated Graphics:", 7, 46, 110, 8, kWinStyle_NoWrap},
    C{kPrefID_Graphics, K::DropList, u"", 120, 44, 80, 13},
    C{kPrefID_EncodingOverride, K::CheckBox, u"Language Override for FGX3/FGX4 Documents:", 7, 64, 236, 10},
    C{kPrefID_Encodings, K::DropList, u"", 16, 78, 200, 13},
    C{kPrefID_EditColorMenu, K::PushButton, u"Edit Color Menu...", 7, 100, 100, 14},
    C{kPrefID_ResetAll, K::PushButton, u"Reset All Preferences", 7, 120, 100, 14},
};
constexpr Win_DialogTemplate kSystemTemplate{225, u"System", 250, 182, kSystemControls};

// ---- helpers

QComboBox* Combo(const QWidget* page, int32_t id) { return qobject_cast<QComboBox*>(Win_ControlById(page, id)); }
QCheckBox* Box(const QWidget* page, int32_t id) { return qobject_cast<QCheckBox*>(Win_ControlById(page, id)); }

// Fills a list once: one that has items is left alone, so the repeated loads of a page neither
// double the entries nor lose the selection. A null control, or one that is no combo box, is
// passed over.
void FillComboFromResources(QWidget* control, int32_t first, int32_t count) {
  auto* combo = qobject_cast<QComboBox*>(control);
  if (!combo || combo->count() != 0) return;
  for (int32_t i = 0; i < count; ++i) combo->addItem(Win_LoadResourceString(first + i));
}

// The buffer starts as zeros, so a lookup that writes nothing gives an empty string. Entry numbers
// are cut to 16 bits.
QString TableString(int32_t table, int32_t entry) {
  char16_t text[256] = {};
  OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text, 256);
  return QString::fromUtf16(text);
}

void SetText(const QWidget* page, int32_t id, const QString& text) {
  QWidget* control = Win_ControlById(page, id);
  if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (control)
    control->setWindowTitle(text);
}

// Gives null, after the assertion, when the page sits on no sheet or on one of another type, so a
// caller that goes on to use the sheet has to test the result.
CPrefDlg* PrefSheetOf(const FGXPropPage* page, const char* message) {
  auto* sheet = dynamic_cast<CPrefDlg*>(page->Sheet());
  Porvane_Assert(sheet != nullptr, 0, message);
  return sheet;
}

// A colour table block: a 32-bit count, then that many colours.
int32_t TableCount(MemRef table) {
  // The stored count is not taken at its word: the result is the least of the count, the colours
  // that fit behind it and kOSColorTableSize. A block that says 40 but has room for 10 gives at
  // most 10, and a null handle or one too short for the count gives 0.
  if (!table || GMem_GetHandleSize(table) < 4) return 0;
  uint32_t count = 0;
  std::memcpy(&count, GMem_Ptr<unsigned char>(table), 4);
  const uint32_t room = (GMem_GetHandleSize(table) - 4) / sizeof(OS_Color);
  return static_cast<int32_t>(std::min<uint32_t>({count, room, kOSColorTableSize}));
}

// Fills only as many colours as the block holds; the rest of the array stays as the caller left
// it, so the caller sets it up first.
void ReadTable(MemRef table, OS_Color* colors) {
  if (const int32_t n = TableCount(table))
    OS_CopyColorTable(reinterpret_cast<const OS_Color*>(GMem_Ptr<unsigned char>(table) + 4), colors, n);
}

// The tab of the page whose kind the record names: the pages are added in kind order,
// each only when its entries are there.
int OpeningIndex(const DialogSheetTable* record, bool advanced) {
  if (!record) return 0;
  int index = 0;
  // The index counts only kinds that have entries, since the others get no tab. With no Units
  // entries and both Color and Text present, a record that names Text, kind 2, opens at tab 1. The
  // walk must match the order in which CPrefDlg::UpdatePages adds pages.
  for (int32_t kind = advanced ? kPrefSheet_Export : kPrefSheet_Units; kind < kPrefSheetCount; ++kind) {
    if (!record->sheets[kind]) continue;
    if (kind == record->firstSheet) return index;
    ++index;
  }
  // A record that names a kind with no page on this sheet opens on the first tab.
  return 0;
}

// Overwrites the colours in place and leaves the count as it is, so the block never grows: a table
// of 10 takes the first 10 colours and ignores the others. A null or empty table takes nothing.
void WriteTable(MemRef table, const OS_Color* colors) {
  if (const int32_t n = TableCount(table)) {
    GMem_LockScope lock(table);
    std::memcpy(GMem_Ptr<unsigned char>(table) + 4, colors, static_cast<size_t>(n) * sizeof(OS_Color));
  }
}

}  // namespace

// ---- the id map and the apply-to boxes

int32_t PrefCtrlID(int32_t pageKind, int32_t index) {
  // The control of each entry, by page kind and entry index. A 0 marks an entry with no control,
  // and the places a row leaves out are 0 too.
  static constexpr int32_t kIds[kPrefSheetCount][8] = {
      {1110, 1108, 1111, 1112, 1115},
      {1159, 1166, 1261, 1262, 0, 0, 0, 0},
      {1105, 1106, 1159, 1160, 1261, 1262, 1713, 0},
      {1442, 1441, 1553, 1252, 1266, 1556, 1557},
      {1159, 1280, 1266},
      {1256, 1257, 1258, 1259},
      {1252, 1254, 1253, 1255, 0, 1433, 1434, 1700},
  };
  // The colour page's entries past its check boxes are drawn buttons, up to one more colour
  // than the page shows.
  constexpr int32_t kColorIndexes = 19;
  // This test has to come before the range check: colour entries from 8 on lie past the eight
  // columns of the map and would otherwise end in the assertion. Entries 4 to 18 answer 0 quietly,
  // even those past the page's 13.
  if (pageKind == kPrefSheet_Color && index >= 4 && index < kColorIndexes) return 0;
  if (pageKind >= 0 && pageKind < kPrefSheetCount && index >= 0 && index < kEntryCounts[pageKind] && index < 8)
    return kIds[pageKind][index];
  Porvane_Assert(false, 1, "PrefDlg: PrefCtrlID doesn't know what value to return.");
  return 0;
}

// With neither box ticked, or on a page that has no such boxes, the answer is New Sketches, so the
// result is one of the three scopes in every case.
int32_t PrefDlg_GetApplyScope(const QWidget* page) {
  const QCheckBox* thisSketch = Box(page, kPrefID_ThisSketch);
  const QCheckBox* newSketches = Box(page, kPrefID_NewSketches);
  const bool a = thisSketch && thisSketch->isChecked();
  const bool b = newSketches && newSketches->isChecked();
  if (a && b) return kPrefApply_Both;
  return a ? kPrefApply_ThisSketch : kPrefApply_NewSketches;
}

// Each box is ticked unless the scope is the other box's alone, so Both ticks the two of them.
// Without a current sketch the boxes still show the scope but are disabled. The blocker keeps the
// setting from being reported as a change by the user.
void PrefDlg_SetApplyScope(QWidget* page, int32_t scope) {
  for (const int32_t id : {kPrefID_ThisSketch, kPrefID_NewSketches})
    if (QCheckBox* box = Box(page, id)) {
      const QSignalBlocker blocker(box);
      box->setChecked(id == kPrefID_ThisSketch ? scope != kPrefApply_NewSketches : scope != kPrefApply_ThisSketch);
      box->setEnabled(gPrefHasCurrentSketch != 0);
    }
}

// Keeps at least one box ticked. It runs after the click has changed the box: when only This
// Sketch was ticked and is clicked, both are clear by now, and New Sketches is ticked in its
// place. If either box is still ticked nothing happens.
void PrefDlg_OnApplyScopeClicked(QWidget* page, int32_t clickedId) {
  QCheckBox* thisSketch = Box(page, kPrefID_ThisSketch);
  QCheckBox* newSketches = Box(page, kPrefID_NewSketches);
  if (!thisSketch || !newSketches || thisSketch->isChecked() || newSketches->isChecked()) return;
  QCheckBox* other = clickedId == kPrefID_ThisSketch ? newSketches : thisSketch;
  const QSignalBlocker blocker(other);
  other->setChecked(true);
}

// gPrefApplyScope is the one copy of the scope that the pages share. A page writes it on save and
// reads it on load, which carries the choice from tab to tab.
void PrefDlg_SaveApplyScope(const QWidget* page) { gPrefApplyScope = PrefDlg_GetApplyScope(page); }
void PrefDlg_LoadApplyScope(QWidget* page) { PrefDlg_SetApplyScope(page, gPrefApplyScope); }

void PrefDlg_FillComboFromStrings(QWidget* control, int32_t table, int32_t first, int32_t count) {
  auto* combo = qobject_cast<QComboBox*>(control);
  if (!combo || combo->count() != 0) return;
  for (int32_t i = 0; i < count; ++i) combo->addItem(TableString(table, first + i));
}

// Returns 1 when a colour was accepted and 0 on Cancel. The caller's colour and custom array are
// both input and output, and on Cancel neither is written.
int PrefDlg_RunColorChooser(QWidget* owner, OS_Color* color, OS_Color custom[kOSColorTableSize], const QString& title,
                            int32_t helpTopic, bool editsColorMenu) {
  // A test's chooser answers for the colour; the custom colours stay as they are.
  if (const Port_ColorChooserHandler& handler = Port_State().colorChooser) return handler(color, nullptr, nullptr) ? 1 : 0;
  QColorDialog dialog(owner);
  // The changes below look for the dialog's button row, labels and buttons as child widgets, which
  // only Qt's own dialog has; a native one would offer nothing to find.
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(title);
  // The chooser's own button row takes Help; a help button there reports a request and
  // leaves the chooser open.
  QDialogButtonBox* buttons = helpTopic > 0 ? dialog.findChild<QDialogButtonBox*>() : nullptr;
  if (buttons) {
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help"));
    Win_SetControlId(help, kColorChooserHelpID);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [helpTopic] { URL_OpenStringTableURL(static_cast<uint16_t>(helpTopic)); });
  }
  if (editsColorMenu) {
    // The custom colours are the menu's: their well and the button that fills the chosen
    // slot say so.
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->text() == QColorDialog::tr("&Custom colors")) label->setText(QStringLiteral("&Menu Colors:"));
    // The texts are compared through QColorDialog's own translation, so the button is found in a
    // translated program too. When no text matches, the dialog keeps its usual wording.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == QColorDialog::tr("&Add to Custom Colors")) {
        button->setText(QStringLiteral("Set &New Color"));
        Win_SetControlId(button, kColorMenuSetColorID);
      }
  }
  // Qt keeps the custom colours for the whole program and not per dialog, so they are set before
  // each run; otherwise the wells would show what the last chooser left there.
  for (int i = 0; i < kOSColorTableSize; ++i) QColorDialog::setCustomColor(i, Win_QColorFromCOLORREF(custom[i]));
  dialog.setCurrentColor(Win_QColorFromCOLORREF(*color));
  if (dialog.exec() != QDialog::Accepted) return 0;
  *color = Win_COLORREFFromQColor(dialog.selectedColor());
  // Read back only after an OK. Colours the user put in the wells before a Cancel stay in Qt's
  // shared set and do not reach the caller.
  for (int i = 0; i < kOSColorTableSize; ++i) custom[i] = Win_COLORREFFromQColor(QColorDialog::customColor(i));
  return 1;
}

int DlgPref_DialogContentsHaveChanged(void* dialogData) { return DlgPref_ContentsChanged(dialogData); }

// ---- the sheet

CPrefDlg::CPrefDlg(DialogSheetTable* record, bool advanced, OS_DialogContentsChangedProc changeProc)
    : CFGXPropSheet(advanced ? kIDS_AdvancedPreferences : kIDS_Preferences, false, record, changeProc != nullptr,
                    Dialog_AdaptChangeProc(changeProc), nullptr, OpeningIndex(record, advanced)),
      m_advanced(advanced) {
  // Called here because the base constructor cannot reach this override. The sheet is not visible
  // yet, so the opening page comes from the index given to the base and not from UpdatePages.
  UpdatePages(false);
}

// The request's type alone chooses the sheet: kDialogKind_AllPreferences gives the advanced one,
// with no pages before Export.
CPrefDlg::CPrefDlg(const Win_DialogRequest& request)
    : CPrefDlg(static_cast<DialogSheetTable*>(request.dialogData), request.type == kDialogKind_AllPreferences,
               request.contentsChanged) {}

// The base destructor could no longer reach this override, so the pages go here. This also writes
// firstSheet, so the record must outlive the dialog.
CPrefDlg::~CPrefDlg() { UpdatePages(true); }

// Gives null for a kind that got no page, such as Units on the advanced sheet.
FGXPropPage* CPrefDlg::PageOfKind(int32_t kind) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (FGXPropPage* page = GetPage(i); page && page->PageKind() == kind) return page;
  return nullptr;
}

// Both directions work on the record alone, so pages can be taken down and built again around a
// change to it. A page keeps a pointer to its entries and is made only when that pointer is there.
void CPrefDlg::UpdatePages(bool remove) {
  DialogSheetTable* record = Record();
  if (!record) return;
  if (remove) {
    // With the pages already gone, a second removal must leave firstSheet as the first one set it.
    if (GetPageCount() == 0) return;
    // Going from the last page to the first keeps the indexes still to come valid while the pages
    // disappear.
    for (int i = GetPageCount() - 1; i >= 0; --i) RemovePage(i);
    // OpeningIndex reads this when a sheet is next made on the record, and the loop at the end of
    // this method reads it when pages are built again in an open sheet.
    record->firstSheet = gLastExchangedSheet;
    return;
  }
  DialogControl** words = record->sheets;
  // The help topic follows from the kind and not from the tab's position: kind 2 has topic 27
  // whether or not the pages before it are there.
  const auto add = [this](FGXPropPage* page, int32_t kind) { AddSectionPage(page, kFirstPageTopic + kind); };
  if (!m_advanced) {
    if (words[kPrefSheet_Units]) add(new PrefUnitPage(words[kPrefSheet_Units]), kPrefSheet_Units);
    if (words[kPrefSheet_Color]) add(new PrefColorPage(words[kPrefSheet_Color]), kPrefSheet_Color);
    if (words[kPrefSheet_Text]) add(new PrefTextPage(words[kPrefSheet_Text]), kPrefSheet_Text);
    if (words[kPrefSheet_Tools]) add(new PrefStylusPage(words[kPrefSheet_Tools]), kPrefSheet_Tools);
  }
  if (words[kPrefSheet_Export]) add(new PrefExportPage(words[kPrefSheet_Export]), kPrefSheet_Export);
  if (words[kPrefSheet_Sample]) add(new PrefSamplePage(words[kPrefSheet_Sample]), kPrefSheet_Sample);
  if (words[kPrefSheet_System]) add(new PrefSystemPage(words[kPrefSheet_System]), kPrefSheet_System);
  // Built again while open: the sheet goes back to the page of the kind the record names.
  if (isVisible())
    for (int i = 0; i < GetPageCount(); ++i)
      if (GetPage(i)->PageKind() == record->firstSheet) {
        // Found by kind, because the tab's index may differ from the one before if entries came or
        // went in between.
        SetActivePage(i);
        break;
      }
}

void PrefDlg_Register() {
  for (const int32_t type : {int32_t{kDialogKind_Preferences}, int32_t{kDialogKind_AllPreferences}})
    Win_RegisterDialogMaker(type, [](const Win_DialogRequest& request) -> std::unique_ptr<QDialog> {
      // A request without a record gets no dialog, as the sheet would have no pages to show.
      if (!request.dialogData) return nullptr;
      return std::make_unique<CPrefDlg>(request);
    });
}

// ---- Units

PrefUnitPage::PrefUnitPage(DlgControl* entries)
    : FGXPropPage(kUnitTemplate, kPrefID_NewSketches, entries, nullptr, PrefCtrlID, kPrefSheet_Units,
                  kEntryCounts[kPrefSheet_Units]) {}

bool PrefUnitPage::ExchangeControls(DataExchange& dx) {
  if (dx.save) {
    // The scope is stored before the base exchange checks the page, so it is kept even when that
    // refuses a value and the page stays.
    PrefDlg_SaveApplyScope(this);
  } else {
    // The lists get their items before the base exchange below loads the values, since an empty
    // list has no position to select.
    for (const int32_t id : {kPrefID_DistancePrecision, kPrefID_AnglePrecision, kPrefID_OtherPrecision})
      FillComboFromResources(controlById(id), kIDS_FirstPrecision, 6);
    // Entries 4 to 6 are the distance units and 7 to 9 the angle units, in one table.
    PrefDlg_FillComboFromStrings(controlById(kPrefID_DistanceUnit), kValuesTable, 4, 3);
    PrefDlg_FillComboFromStrings(controlById(kPrefID_AngleUnit), kValuesTable, 7, 3);
    SetText(this, 1113, TableString(kPanelsTable, 114));
    SetText(this, 1109, TableString(kPanelsTable, 115));
    SetText(this, 1116, TableString(kPanelsTable, 116));
    SetText(this, 1117, TableString(kPanelsTable, 117));
    PrefDlg_LoadApplyScope(this);
  }
  return FGXPropPage::ExchangeControls(dx);
}

bool PrefUnitPage::OnCommand(int32_t id, int32_t code) {
  if ((id == kPrefID_ThisSketch || id == kPrefID_NewSketches) && code == kWinBN_Clicked) {
    PrefDlg_OnApplyScopeClicked(this, id);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---- Color

PrefColorPage::PrefColorPage(DlgControl* entries)
    : FGXPropPage(kColorTemplate, kPrefID_NewSketches, entries, nullptr, PrefCtrlID, kPrefSheet_Color,
                  kEntryCounts[kPrefSheet_Color]) {
  for (int32_t id = kPrefID_FirstColorButton; id <= 1015; ++id)
    if (QWidget* button = controlById(id)) button->installEventFilter(this);
}

// Without entries, or for an id outside the colour entries, the answer is 0, which is black as a
// COLORREF.
OS_Color PrefColorPage::ButtonColor(int32_t id) const {
  const int32_t index = id - 1004;
  return Entries() && index >= 4 && index < ControlCount() ? Entries()[index].value.handle : 0;
}

bool PrefColorPage::ExchangeControls(DataExchange& dx) {
  m_slider = qobject_cast<QSlider*>(controlById(kPrefID_FadeSpeed));
  if (dx.save) {
    PrefDlg_SaveApplyScope(this);
  } else {
    PrefDlg_LoadApplyScope(this);
    // Entry 3 is the random interiors box. While it is 1 the Interiors label and button are
    // disabled, and the button's frame is painted grey.
    const bool random = Entries() && Entries()[3].value.index == 1;
    for (const int32_t id : {kPrefID_InteriorsLabel, kPrefID_InteriorsButton})
      if (QWidget* control = controlById(id)) control->setEnabled(!random);
  }
  const bool result = FGXPropPage::ExchangeControls(dx);
  // The buttons are painted from the entries and have no state of their own that a load would
  // change, so they are told to repaint here.
  if (!dx.save)
    for (int32_t id = kPrefID_FirstColorButton; id <= 1015; ++id)
      if (QWidget* button = controlById(id)) button->update();
  return result;
}

bool PrefColorPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked) {
    if (id == kPrefID_ThisSketch || id == kPrefID_NewSketches) {
      PrefDlg_OnApplyScopeClicked(this, id);
      return true;
    }
    if (id == kPrefID_RandomInteriors) {
      // The Interiors button follows the box at once.
      UpdateData(true);
      // The order counts: the save puts the new tick into entry 3, and the load reads entry 3 to
      // set the Interiors button. Loading first would put the old state back over the click.
      UpdateData(false);
      return true;
    }
    if (id >= kPrefID_FirstColorButton && id <= 1016) {
      ChooseButtonColor(id);
      return true;
    }
  }
  return FGXPropPage::OnCommand(id, code);
}

// Writes the chosen colour straight into the entry, with no wait for the page to save. Indexes
// below 4 are check boxes, whose value is no colour, so they are turned away with those past the
// end.
void PrefColorPage::ChooseButtonColor(int32_t id) {
  const int32_t index = id - 1004;
  if (!Entries() || index < 4 || index >= ControlCount()) return;
  OS_Color color = Entries()[index].value.handle;
  // The chooser works on a copy of the colour menu, which takes the custom colours only on OK.
  OS_Color custom[kOSColorTableSize];
  OS_CopyColorTable(OS_GetColorMenuColors(), custom, kOSColorTableSize);
  if (!PrefDlg_RunColorChooser(this, &color, custom, QStringLiteral("Color Picker"))) return;
  Entries()[index].value.handle = color;
  // The custom colours go both to the document's table, as far as it has room, and to the colour
  // menu. This happens at the chooser's OK and does not wait for the sheet's.
  WriteTable(OS_GetDocumentColorTable(), custom);
  Win_SetColorMenuColors(custom);
  if (QWidget* button = controlById(id)) button->update();
}

bool PrefColorPage::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QPushButton*>(watched);
  const int32_t id = button ? Win_ControlId(button) : -1;
  // An object that is no push button has the id -1 here and fails the range test, so the painter
  // never gets a null button.
  if (event->type() == QEvent::Paint && id >= kPrefID_FirstColorButton && id <= 1015) {
    QPainter painter(button);
    const bool greyFrame = id == kPrefID_InteriorsButton && Entries() && Entries()[3].value.index == 1;
    painter.setPen(greyFrame ? QPen(Win_QColorFromCOLORREF(kInteriorsDisabledFrame), 1) : QPen(Qt::black, 1));
    painter.setBrush(Win_QColorFromCOLORREF(ButtonColor(id)));
    // A one-pixel pen adds a pixel to the width and height of the rectangle, so both are one less:
    // on a button 60 wide the rectangle is 59 and the outline covers 60. Without this the right
    // and lower edges would be cut off.
    painter.drawRect(button->rect().adjusted(0, 0, -1, -1));
    if (button->hasFocus()) {
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(button->rect().adjusted(2, 2, -3, -3));
    }
    // Answering true keeps the button's own painting from running and covering the colour.
    return true;
  }
  return FGXPropPage::eventFilter(watched, event);
}

// ---- Text

PrefTextPage::PrefTextPage(DlgControl* entries)
    : FGXPropPage(kTextTemplate, kPrefID_NewSketches, entries, nullptr, PrefCtrlID, kPrefSheet_Text,
                  kEntryCounts[kPrefSheet_Text]) {}

bool PrefTextPage::ExchangeControls(DataExchange& dx) {
  if (dx.save)
    PrefDlg_SaveApplyScope(this);
  else
    PrefDlg_LoadApplyScope(this);
  return FGXPropPage::ExchangeControls(dx);
}

bool PrefTextPage::OnCommand(int32_t id, int32_t code) {
  if ((id == kPrefID_ThisSketch || id == kPrefID_NewSketches) && code == kWinBN_Clicked) {
    PrefDlg_OnApplyScopeClicked(this, id);
    return true;
  }
  if (id == kPrefID_ChangeStyles && code == kWinBN_Clicked) {
    OnChangeStyles();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

void PrefTextPage::OnChangeStyles() {
  if (!Entries()) return;
  // The dialog works on a copy: a Cancel leaves the page's styles as they were.
  DlgPrefTextSheetRecord contents{};
  DlgPref_GetTextStyleDialogContents(Entries(), &contents);
  CFgxTextStyleDialog dialog(&contents, this);
  const int ok = dialog.DoModal() == kIDOK ? 1 : 0;
  // Called after a Cancel too, with 0 for ok, so the outcome is settled there and not here.
  DlgPref_SetTextStyleDialogResult(Entries(), &contents, ok);
  PrefDlg_SetApplyScope(this, gPrefApplyScope);
}

// ---- Tools

PrefStylusPage::PrefStylusPage(DlgControl* entries)
    : FGXPropPage(kStylusTemplate, 1560, entries, nullptr, PrefCtrlID, kPrefSheet_Tools,
                  kEntryCounts[kPrefSheet_Tools]) {}

bool PrefStylusPage::ExchangeControls(DataExchange& dx) {
  if (!dx.save) {
    // Strings 118 to 120 are the magnetism choices and 121 to 123 the inks.
    PrefDlg_FillComboFromStrings(controlById(1442), kPanelsTable, 118, 3);
    PrefDlg_FillComboFromStrings(controlById(1556), kPanelsTable, 121, 3);
  }
  const bool result = FGXPropPage::ExchangeControls(dx);
  if (!dx.save && Entries()) {
    // The opacity shows one decimal.
    if (auto* edit = qobject_cast<QLineEdit*>(controlById(kPrefID_Opacity))) {
      // Rounds to the nearest tenth, halves upward: 33.333 becomes 333.83, then 333, then 33.3,
      // and 66.67 becomes 66.7. Only the text is rounded; the entry keeps its value until a save
      // reads the field. It must follow the base exchange, which would otherwise write over it.
      const double v = std::floor(Entries()[3].value.number * 10 + 0.5) / 10;
      char16_t text[64] = {};
      NumToExpressionString(text, 64, &v, 1);
      const QSignalBlocker blocker(edit);
      edit->setText(QString::fromUtf16(text));
    }
  }
  return result;
}

// ---- Export

PrefExportPage::PrefExportPage(DlgControl* entries)
    : FGXPropPage(kExportTemplate, 1717, entries, nullptr, PrefCtrlID, kPrefSheet_Export,
                  kEntryCounts[kPrefSheet_Export]) {}

bool PrefExportPage::ExchangeControls(DataExchange& dx) {
  if (!dx.save) FillComboFromResources(controlById(1280), kIDS_FirstBitmapScale, 4);
  return FGXPropPage::ExchangeControls(dx);
}

// ---- Sampling

PrefSamplePage::PrefSamplePage(DlgControl* entries)
    : FGXPropPage(kSampleTemplate, 1730, entries, nullptr, PrefCtrlID, kPrefSheet_Sample,
                  kEntryCounts[kPrefSheet_Sample]) {}

bool PrefSamplePage::OnCommand(int32_t id, int32_t code) {
  if (id == kPrefID_MaxSamples && code == kWinEN_Change) {
    // Called for its assertion alone; the sheet itself is taken from Sheet() below.
    PrefSheetOf(this, "PrefSystemPage::OnPrefSettingChanged couldn't find its parent.");
    // While the maximum is typed only a whole number in its bounds is taken, quietly, and
    // the core derives the other counts' bounds from it; the full check comes when the page
    // saves, so no message interrupts the typing.
    const auto* edit = qobject_cast<QLineEdit*>(controlById(id));
    DlgControl* entries = Entries();
    bool ok = false;
    const int value = edit ? edit->text().trimmed().toInt(&ok) : 0;
    // With bounds of 5 and 500, typing 250 passes through 2, which is left out so that the entry
    // keeps its earlier value, and then 25 and 250, which are both taken. Empty text, letters or a
    // number too big for an int leave ok false.
    if (ok && entries && value >= entries[2].minimum && value <= entries[2].maximum) {
      entries[2].value.index = value;
      if (CFGXPropSheet* sheet = Sheet(); sheet && sheet->HasChangeProc()) sheet->CallChangeProc();
    }
    // Counts as handled even when the number was not taken, so the base does not see the change.
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---- System

PrefSystemPage::PrefSystemPage(DlgControl* entries)
    : FGXPropPage(kSystemTemplate, kPrefID_ResetAll, entries, nullptr, PrefCtrlID, kPrefSheet_System,
                  kEntryCounts[kPrefSheet_System]) {
  // The lists are filled once for the page window.
  if (QComboBox* encodings = Combo(this, kPrefID_Encodings); encodings && encodings->count() == 0)
    for (const PrefCodePage& entry : PrefSystemPage_GetCodePageList()) encodings->addItem(entry.name);
  // DirectX is listed only when its back buffer is available, so OpenGL stands at position 2 with
  // it and at 1 without it. ExchangeControls corrects for this, and OnGraphicsChanged goes by the
  // text for the same reason.
  if (QComboBox* graphics = Combo(this, kPrefID_Graphics); graphics && graphics->count() == 0) {
    graphics->addItem(Win_LoadResourceString(kIDS_GraphicsNone));
    if (DXBackBuffer_IsAvailable()) graphics->addItem(Win_LoadResourceString(kIDS_GraphicsDirectX));
    graphics->addItem(Win_LoadResourceString(kIDS_GraphicsOpenGL));
  }
}

bool PrefSystemPage::ExchangeControls(DataExchange& dx) {
  DlgControl* entries = Entries();
  // On a save the encodings list is enabled or disabled before the base exchange, from the entry
  // that OnCommand has just set; on a load it is done after it.
  if (dx.save && entries)
    if (QWidget* encodings = controlById(kPrefID_Encodings)) encodings->setEnabled(entries[6].value.index == 1);
  // The base exchange stores the list position; the value it stands for is worked out here.
  const int32_t shownValue = entries ? entries[7].value.index : 0;
  const bool result = FGXPropPage::ExchangeControls(dx);
  // Without the Direct3D-style back end the list reads none, OpenGL for the values 0 and 2.
  // That back end draws with the painter here, as none does: it shows as none and is kept
  // while none stays chosen, so that confirming the sheet never turns OpenGL on unasked.
  QComboBox* graphics = Combo(this, kPrefID_Graphics);
  if (entries && graphics && !DXBackBuffer_IsAvailable()) {
    int32_t& value = entries[7].value.index;
    if (dx.save) {
      // OpenGL, at position 1 here, is stored as 2. With none chosen, an earlier 2 becomes 0,
      // while an earlier 1 stays 1 although the list shows none.
      value = graphics->currentIndex() > 0 ? 2 : shownValue == 2 ? 0 : shownValue;
    } else {
      const QSignalBlocker blocker(graphics);
      // The stored 2 stands for OpenGL, but this list has two items only, so position 1 is chosen;
      // 0 and 1 both show as none.
      graphics->setCurrentIndex(value == 2 ? 1 : 0);
    }
  }
  if (!dx.save && entries)
    if (QWidget* encodings = controlById(kPrefID_Encodings)) encodings->setEnabled(entries[6].value.index == 1);
  return result;
}

bool PrefSystemPage::OnCommand(int32_t id, int32_t code) {
  DlgControl* entries = Entries();
  if (id == kPrefID_EncodingOverride && code == kWinBN_Clicked && entries) {
    const QCheckBox* box = Box(this, id);
    const int32_t checked = box && box->isChecked() ? 1 : 0;
    // Entry 6 must be set before the UpdateData below, whose save reads it to enable the encodings
    // list ahead of the base exchange.
    entries[6].value.index = checked;
    // The enabled bit is cleared and the 0 or 1 put in its place, which relies on
    // kDlgControlFlag_Enabled being 1. The other flags stay as they are.
    entries[5].flags = static_cast<uint16_t>((entries[5].flags & ~kDlgControlFlag_Enabled) | checked);
    UpdateData(true);
    return true;
  }
  if (id == kPrefID_Graphics && code == kWinCBN_SelChange) {
    OnGraphicsChanged();
    return true;
  }
  if (id == kPrefID_EditColorMenu && code == kWinBN_Clicked) {
    EditColorMenu();
    return true;
  }
  if (id == kPrefID_ResetAll && code == kWinBN_Clicked) {
    ResetAll();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// Choosing OpenGL is tried out at once by making its back buffer window; the choice stays only
// when that succeeds.
void PrefSystemPage::OnGraphicsChanged() {
  QComboBox* graphics = Combo(this, kPrefID_Graphics);
  if (!graphics || graphics->currentIndex() < 0) return;
  if (graphics->currentText() != Win_LoadResourceString(kIDS_GraphicsOpenGL)) return;
  if (OS_OpenGL_CreateBackBufferWindow()) return;
  SoftError_ReportUserError(kOpenGLProblem, 0);
  // Steps back to the choice above OpenGL: DirectX when it is listed, otherwise none. The blocker
  // keeps this from coming back as a new selection and starting the check again.
  if (const int position = graphics->currentIndex(); position > 0) {
    const QSignalBlocker blocker(graphics);
    graphics->setCurrentIndex(position - 1);
  }
}

void PrefSystemPage::EditColorMenu() {
  DlgControl* entries = Entries();
  const MemRef table = entries ? entries[4].value.handle : kNullMemRef;
  if (!table) return;
  // Zeroed because the table may hold fewer colours than the array; the wells past its end then
  // start out black.
  OS_Color custom[kOSColorTableSize] = {};
  ReadTable(table, custom);
  // The chooser opens on the menu's first colour, but the colour picked is dropped in the end:
  // only the custom colours, the menu's slots, are written back, and only after an OK.
  OS_Color color = custom[0];
  if (PrefDlg_RunColorChooser(this, &color, custom, QStringLiteral("Edit Color Menu"), kColorMenuHelpTopic, true))
    WriteTable(table, custom);
}

void PrefSystemPage::ResetAll() {
  if (!PrefSheetOf(this, "PrefSystemPage::OnPrefReset couldn't find its parent.")) return;
  DlgPref_RestoreFactoryDefaults();
  // Loads the controls again from the entries; otherwise they would go on showing the values from
  // before the reset, and the next save would store those.
  UpdateData(false);
  update();
}
