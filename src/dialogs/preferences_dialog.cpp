// The preferences dialog's controller. While the dialog is open everything the sheets show
// lives in gPrefsEdit and in the sheets' arrays; gPrefs and the sketch change only when the
// user confirms. Two things the arrays own outright (the Text sheet's style copy and the
// System sheet's colour-table copy) are freed by confirm and cancel alike.
//
// The System sheet shows its speed and resolution in its own distance unit, which follows
// the Units sheet while the dialog is open; its values are always in that unit, so confirm
// converts from it and not from the working copy's unit.
#include "dialogs/preferences_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/color_fade.h"
#include "app/color_tables.h"
#include "books/book.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_methods.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_pref_pages.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/tools/tool_folder.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

// Moves preference values between dialog control arrays and a working copy, then commits that copy
// once the dialog closes. The command fills the copy and has PrepareSheets run each handler's
// load; the platform then edits the arrays and calls DlgPref_ContentsChanged to keep dependent
// controls in step. FinishSheets runs the handlers again to store or discard the values, and only
// then may ApplyConfirmed compare the copy with gPrefs and distribute it. The arrays must outlive
// both the dialog and FinishSheets, so Dlg_DisposeSheets comes last. The file-level variables
// assume one dialog at a time.
Prefs gPrefsEdit;
int32_t gPrefApplyScope = kPrefApply_NewSketches;
int32_t gPrefHasCurrentSketch = 0;
DialogSheetTable gPrefSheets = {};

namespace {

constexpr int32_t kPreferencesAction = 36;
constexpr uint16_t kText_Preferences = 162;
constexpr uint16_t kText_AdvancedPreferences = 163;
constexpr int32_t kPreferencesHelpTopic = 24;
constexpr int32_t kPanelsStringTable = 17;
constexpr uint16_t kSpeedUnitText = 25;       // + distance unit: "pix/sec", "cm/sec", "inches/sec"
constexpr uint16_t kResolutionUnitText = 27;  // + cm or inches: "pix/cm", "pix/inch"
constexpr int32_t kError_RestartNeeded = 139;
constexpr int32_t kColorSlotsShown = 9;
// The combo item is the position in this array, so item 2 stands for scale 4. The clamp to 0..3 in
// ExportSheetHandler depends on the array having four entries.
constexpr int32_t kBitmapScales[] = {1, 2, 4, 8};
// A resolution the file can hold (16 bits) and the unit conversions can divide by.
constexpr double kLowestResolution = 1.0;
constexpr double kHighestResolution = 32767.0;
// The medium speed is 3 x value / 0.033 pixels per second.
constexpr double kSpeedPixelsPerUnit = 3.0 / 0.033;

// Indexed by kPrefSheet_*. The handlers address controls by fixed position without checking a
// length, so a count here must cover every index its handler uses; the static_asserts below tie
// the counts to the templates.
constexpr int32_t kControlCounts[kPrefSheetCount] = {5, 13, 8, 7, 3, 4, 8};

constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;

// The maximum comes before the minimum because most controls start at 0 and need only the upper
// bound.
constexpr DialogControl Control(uint32_t type, int32_t maximum = 0, int32_t minimum = 0) {
  DialogControl c{};
  c.type = type;
  c.flags = kShown;
  c.maximum = maximum;
  c.minimum = minimum;
  return c;
}

constexpr DialogControl kCheck = Control(kDlgControl_Check, 1);

constexpr DialogControl kUnitsTemplate[] = {
    Control(kDlgControl_Combo, 2), Control(kDlgControl_Combo, 5), Control(kDlgControl_Combo, 2),
    Control(kDlgControl_Combo, 5), Control(kDlgControl_Combo, 5),
};
// Row 4 stands for all nine colour buttons.
constexpr DialogControl kColorTemplate[] = {
    kCheck, Control(kDlgControl_Integer, 15, 0), kCheck, kCheck, Control(kDlgControl_ColorButton),
};
// The order matches the flags array in TextSheetHandler; moving a row here means moving the
// pointer there as well.
constexpr DialogControl kTextTemplate[] = {
    kCheck, kCheck, kCheck, kCheck, kCheck, kCheck, kCheck, Control(kDlgControl_StyleButton),
};
constexpr DialogControl kToolsTemplate[] = {
    Control(kDlgControl_List, 2),       kCheck, kCheck, Control(kDlgControl_Number), Control(kDlgControl_RadioGroup, 2),
    Control(kDlgControl_List, 2), Control(kDlgControl_RadioGroup, 1),
};
constexpr DialogControl kExportTemplate[] = {
    kCheck, Control(kDlgControl_Combo, 3), Control(kDlgControl_RadioGroup, 1),
};
// The first two maxima are 0 only until the load sets them to the current maximum sample count;
// DlgPref_ContentsChanged then keeps them following control 2.
constexpr DialogControl kSampleTemplate[] = {
    Control(kDlgControl_Integer, 0, 20), Control(kDlgControl_Integer, 0, 20),
    Control(kDlgControl_Integer, 500000, 20), Control(kDlgControl_Integer, 400000, 5),
};
// Control 5 has no useful maximum here, since the length of the code-page list is known only at
// run time; the load fills it in.
constexpr DialogControl kSystemTemplate[] = {
    Control(kDlgControl_Number),    Control(kDlgControl_StaticText), Control(kDlgControl_Number),
    Control(kDlgControl_StaticText), Control(kDlgControl_PageOwned), Control(kDlgControl_Combo),
    kCheck,                         Control(kDlgControl_Combo, 2),
};
static_assert(std::size(kUnitsTemplate) == kControlCounts[kPrefSheet_Units]);
static_assert(std::size(kTextTemplate) == kControlCounts[kPrefSheet_Text]);
static_assert(std::size(kToolsTemplate) == kControlCounts[kPrefSheet_Tools]);
static_assert(std::size(kExportTemplate) == kControlCounts[kPrefSheet_Export]);
static_assert(std::size(kSampleTemplate) == kControlCounts[kPrefSheet_Sample]);
static_assert(std::size(kSystemTemplate) == kControlCounts[kPrefSheet_System]);
// The colour template has only five rows, so its size cannot be compared directly: four plain
// controls plus nine colour slots make the 13 controls.
static_assert(4 + kColorSlotsShown == kControlCounts[kPrefSheet_Color]);

// The sheet shown last, kept between invocations.
int32_t gLastSheet = kPrefSheet_Units;
// Whether the dialog now open is the advanced form.
bool gAdvanced = false;
// The distance unit the System sheet's values are in.
int32_t gSheetDistanceUnit = kDistanceUnit_Centimeters;
// The code-page position the System sheet was loaded with: an untouched list keeps the
// encoding even when the encoding is not in the list.
int32_t gLoadedCodePageIndex = 0;
// The worst result of the handlers since the sheets were last prepared.
int32_t gHandlerResult = 0;
// The System sheet's unit texts; the controls point here.
char16_t gSpeedUnit[32];
char16_t gResolutionUnit[32];

// Relies on the distance units being consecutive from pixels to inches. It also guards the index
// into pixelsPerUnit.
bool IsDistanceUnit(int32_t unit) { return unit >= kDistanceUnit_Pixels && unit <= kDistanceUnit_Inches; }

// An unknown unit gives 1.0, so the conversions that multiply or divide by the result leave the
// value as it is instead of reading outside the array.
double PixelsPerUnit(int32_t unit) { return IsDistanceUnit(unit) ? gPrefsEdit.pixelsPerUnit[unit] : 1.0; }

// The resolution is per cm or per inch; pixels count as inches.
int32_t ResolutionUnit(int32_t distanceUnit) {
  return distanceUnit == kDistanceUnit_Centimeters ? kDistanceUnit_Centimeters : kDistanceUnit_Inches;
}

// A list or radio choice within its control's range: menus and the preferences file read
// these fields as indices.
int32_t Choice(const DialogControl& control) { return std::clamp(control.value.index, 0, control.maximum); }

bool Flag(const DialogControl& control) { return control.value.index != 0; }
void SetFlag(DialogControl& control, int32_t flag) { control.value.index = flag ? 1 : 0; }

// True means the handler must return at once. The three known operations give false, so a handler
// can treat whatever is neither load nor confirm as a cancel.
bool BadOperation(int32_t operation, const char* handlerName) {
  if (operation == kSheetOp_Load || operation == kSheetOp_Confirm || operation == kSheetOp_Cancel) return false;
  Dlg_UnhandledSheetOperation(handlerName);
  return true;
}

// Reads gSheetDistanceUnit, so that must already hold the new unit. The controls point at the two
// static buffers, which a later call overwrites in place; the texts therefore belong to no sheet
// and are not freed with one.
void UpdateSystemUnitLabels(DialogControl* system) {
  OS_GetStringAsUTF16(kPanelsStringTable, static_cast<uint16_t>(kSpeedUnitText + gSheetDistanceUnit), gSpeedUnit,
                      static_cast<int32_t>(std::size(gSpeedUnit)));
  OS_GetStringAsUTF16(kPanelsStringTable, static_cast<uint16_t>(kResolutionUnitText + ResolutionUnit(gSheetDistanceUnit)),
                      gResolutionUnit, static_cast<int32_t>(std::size(gResolutionUnit)));
  system[1].value.text = gSpeedUnit;
  system[3].value.text = gResolutionUnit;
}

// Clearing the handle makes a second call harmless, and lets the confirm code recognise a control
// that has no block.
void FreeBlock(DialogControl& control) {
  if (control.value.handle) GMem_DisposeHandle(control.value.handle);
  control.value.handle = kNullMemRef;
}

// ---- the sheet table

template <int32_t (*Handler)(int32_t, DialogControl*)>
void RunHandler(DialogControl* controls, int32_t operation, void*) {
  gHandlerResult = std::max(gHandlerResult, Handler(operation, controls));
}

void InitializeFrom(DialogControl* controls, const DialogControl* constantTemplate, int32_t count) {
  Dlg_CopyTemplate(controls, constantTemplate, count);
}

// Copies the five template rows to controls 0 to 4, then repeats the colour button row in controls
// 5 to 12, which gives nine buttons in all.
void InitializeColor(DialogControl* controls) {
  InitializeFrom(controls, kColorTemplate, 5);
  std::fill(controls + 5, controls + kControlCounts[kPrefSheet_Color], kColorTemplate[4]);
}

// The row order must be that of kPrefSheet_*, because the same index selects the live array, the
// handler and the control count. The literal row counts in the initializers must match
// kControlCounts.
const SheetTableEntry kSheetTable[kPrefSheetCount] = {
    {kControlCounts[0], RunHandler<UnitSheetHandler>, [](DialogControl* c) { InitializeFrom(c, kUnitsTemplate, 5); }},
    {kControlCounts[1], RunHandler<ColorSheetHandler>, InitializeColor},
    {kControlCounts[2], RunHandler<TextSheetHandler>, [](DialogControl* c) { InitializeFrom(c, kTextTemplate, 8); }},
    {kControlCounts[3], RunHandler<ToolsSheetHandler>, [](DialogControl* c) { InitializeFrom(c, kToolsTemplate, 7); }},
    {kControlCounts[4], RunHandler<ExportSheetHandler>, [](DialogControl* c) { InitializeFrom(c, kExportTemplate, 3); }},
    {kControlCounts[5], RunHandler<SampleSheetHandler>, [](DialogControl* c) { InitializeFrom(c, kSampleTemplate, 4); }},
    {kControlCounts[6], RunHandler<SystemSheetHandler>, [](DialogControl* c) { InitializeFrom(c, kSystemTemplate, 8); }},
};

// Sheets 0-3 are in both forms, 4-6 only in the advanced one. 0 when a sheet could not be
// made: nothing is left allocated and the dialog must not open.
int PrepareSheets(bool advanced) {
  uint8_t applies[kPrefSheetCount];
  for (int32_t i = 0; i < kPrefSheetCount; ++i) applies[i] = advanced || i <= kPrefSheet_Tools;
  gHandlerResult = 0;
  if (!Dlg_PrepareSheets(&gPrefSheets, kSheetTable, kPrefSheetCount, applies, nullptr, "dlg_pref")) return 0;
  if (gHandlerResult == 0) return 1;
  for (int32_t i = kPrefSheetCount - 1; i >= 0; --i)
    if (gPrefSheets.sheets[i]) kSheetTable[i].handler(gPrefSheets.sheets[i], kSheetOp_Cancel, nullptr);
  Dlg_DisposeSheets(&gPrefSheets);
  return 0;
}

// Every live sheet confirms or cancels, from the System sheet down to the Units sheet.
void FinishSheets(int32_t operation) {
  for (int32_t i = kPrefSheetCount - 1; i >= 0; --i)
    if (gPrefSheets.sheets[i]) kSheetTable[i].handler(gPrefSheets.sheets[i], operation, nullptr);
}

// ---- applying

void CopyToolsFields(Prefs* to, const Prefs& from) {
  to->doubleClickDeselection = from.doubleClickDeselection;
  to->selectionMagnetism = from.selectionMagnetism;
  to->newPolygonBoundary = from.newPolygonBoundary;
  to->newPolygonOpacity = from.newPolygonOpacity;
  to->balloonContent = from.balloonContent;
  to->inkMode = from.inkMode;
  to->inkWidth = from.inkWidth;
}

// Labels are measured in italics or not: every shown label is measured again, and text
// objects rebuild the notation they made with the old setting.
void RelabelSketch(Sketch* sketch) {
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->defined && !rec->hidden && rec->label.shown) {
      // The rectangle is invalidated on both sides of the disposal: first the area the old label
      // covers, then the area the label takes with the new setting.
      Label_InvalidateLabelRect(g);
      Label_DisposeLabelMFS(g);
      Label_InvalidateLabelRect(g);
    }
    // The object is dereferenced afresh rather than through rec, which was taken before the label
    // calls. Kinds without text methods, or without a rebuild procedure, are passed over.
    if (const MetaTextMethods* text = GObjKind_Row(GObj_Deref(g)->kind).textMethods)
      if (text->rebuildOnStateChange) text->rebuildOnStateChange(g);
  }
}

// Works out what differs before overwriting the sketch's settings, because afterwards the old
// values are gone. The follow-up work comes after the assignment so that it sees the new settings.
void ApplyToSketch(Sketch* sketch) {
  SketchPrefs& own = sketch->header.prefs;
  const SketchPrefs& edited = gPrefsEdit.sketch;
  // Zero and negative values both mean that fading is off, so going from -7 to 7 counts as
  // switching on, while going from 7 to 3 does not.
  const bool fadingSwitchedOn = own.traceFading <= 0 && edited.traceFading > 0;
  bool colorChanged[kColorSlotsShown];
  for (int32_t slot = 0; slot < kColorSlotsShown; ++slot)
    colorChanged[slot] = !OS_ColorsEqual(own.colors[slot], edited.colors[slot]);
  // Compared as truth values, so two different non-zero settings do not cause a needless
  // relabelling.
  const bool italicChanged = (own.italicLabels != 0) != (edited.italicLabels != 0);
  own = edited;
  for (int32_t slot = 0; slot < kColorSlotsShown; ++slot)
    if (colorChanged[slot]) OS_UpdateViewColorsAfterChange(slot);
  if (italicChanged) RelabelSketch(sketch);
  Sketch_ReconstrainAndRedrawAll(1);
  if (fadingSwitchedOn) Color_WakeTracingSketches();
  if (sketch->book) Book_MarkModified(sketch->book, 1);
}

// Called once for each open book with its front sketch; a book without one is skipped. Each sketch
// is made the active one for the length of its loop pass, since the redraw calls take no sketch
// argument.
void RedrawBook(void*, Sketch* front) {
  Book* book = front ? front->book : nullptr;
  if (!book) return;
  for (int32_t i = 0; i < Book_NumSketches(book); ++i) {
    const ActiveSketch active(Book_Sketch(book, i));
    Sketch_ReconstrainAndRedrawAll(0);
    OS_Draw_UpdateDirtyRect(1);
  }
}

void ApplyConfirmed() {
  // Both comparisons must come before gPrefs is assigned below, otherwise the two records would
  // already agree and neither the tool folder nor the books would be refreshed.
  const bool toolFolderChanged = std::strncmp(gPrefsEdit.toolFolder, gPrefs.toolFolder, kPrefsToolFolderBytes) != 0;
  const bool backEndChanged = gPrefsEdit.pictureBackEnd != gPrefs.pictureBackEnd;
  Sketch* sketch = gPrefHasCurrentSketch ? gSketch : nullptr;
  // Without a sketch there is nowhere else for the settings to go.
  const int32_t scope = sketch ? gPrefApplyScope : kPrefApply_NewSketches;
  if (scope != kPrefApply_ThisSketch) {
    gPrefs = gPrefsEdit;
  } else if (gAdvanced) {
    // The advanced form also edits global settings, which have no place in a sketch, so they go to
    // gPrefs even under the "This Sketch" scope. Only the SketchPrefs part is put back, which
    // leaves the defaults for new sketches as they were.
    const SketchPrefs kept = gPrefs.sketch;
    gPrefs = gPrefsEdit;
    gPrefs.sketch = kept;
  } else {
    CopyToolsFields(&gPrefs, gPrefsEdit);
  }
  if (scope != kPrefApply_NewSketches) ApplyToSketch(sketch);
  // The reload and the redraw come last, once gPrefs holds the new folder and picture back end.
  if (toolFolderChanged) ToolFolder_Reload(1);
  if (backEndChanged) OS_ForEachOpenBook(RedrawBook, nullptr);
}

}  // namespace

// ---- the command

void UIC_Preferences_actionProc(int32_t argument) {
  gPrefsEdit = gPrefs;
  if (gSketch) {
    // The sketch's own settings replace the global defaults in the working copy, so the sheets
    // show what the current sketch really uses.
    gPrefsEdit.sketch = gSketch->header.prefs;
    gPrefApplyScope = kPrefApply_ThisSketch;
    gPrefHasCurrentSketch = 1;
  } else {
    gPrefApplyScope = kPrefApply_NewSketches;
    gPrefHasCurrentSketch = 0;
  }
  gAdvanced = argument != 0;
  // Picks a sheet that the requested form contains. With the Sample sheet used last, the plain
  // form opens on Units; with the Text sheet used last, argument 1 opens on Export and argument 2
  // still goes to System.
  int32_t first = gLastSheet;
  if (argument == 2)
    first = kPrefSheet_System;
  else if (gAdvanced)
    first = gLastSheet >= kPrefSheet_Export ? gLastSheet : kPrefSheet_Export;
  else if (gLastSheet > kPrefSheet_Tools)
    first = kPrefSheet_Units;
  if (!PrepareSheets(gAdvanced)) return;
  // Set after the preparation, which fills the same table. When the dialog returns, the field is
  // read back as the sheet to open on next time, after a cancel as well.
  gPrefSheets.firstSheet = first;
  const int confirmed =
      OS_InvokeDialog(gAdvanced ? kDialogKind_AllPreferences : kDialogKind_Preferences, &gPrefSheets,
                      DlgPref_ContentsChanged, kPreferencesHelpTopic, 0);
  if (gPrefSheets.firstSheet >= 0 && gPrefSheets.firstSheet < kPrefSheetCount) gLastSheet = gPrefSheets.firstSheet;
  // The confirm handlers write the controls into gPrefsEdit, so this has to run before
  // ApplyConfirmed reads it. It also runs after a cancel, to release the blocks the arrays own.
  FinishSheets(confirmed ? kSheetOp_Confirm : kSheetOp_Cancel);
  if (confirmed) ApplyConfirmed();
  Dlg_DisposeSheets(&gPrefSheets);
}

int32_t UIC_Preferences_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                int32_t* actionArgument) {
  const bool advanced = UIC_GetMenuContext() != 0;
  *textID = advanced ? kText_AdvancedPreferences : kText_Preferences;
  *embellishment = 0;
  *actionIndex = kPreferencesAction;
  *actionArgument = advanced ? 1 : 0;
  return 1;
}

int32_t DlgPref_GetSheetControlCount(int32_t sheet) {
  Porvane_Assert(sheet >= 0 && sheet < kPrefSheetCount, 2, "DlgPref_GetSheetControlCount() called with an unknown sheet.");
  // The range is tested again so that an unknown sheet yields 0 and never indexes the array if
  // execution continues past the assertion.
  return sheet >= 0 && sheet < kPrefSheetCount ? kControlCounts[sheet] : 0;
}

// ---- the sheets

int32_t UnitSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: UnitSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "UnitSheetHandler")) return 0;
  SketchPrefs& p = gPrefsEdit.sketch;
  // Listed in control order: each precision follows the unit it belongs to, and the last is for
  // other values. Load and confirm share the list, so the two directions cannot drift apart.
  int32_t* fields[] = {&p.distanceUnit, &p.precision[0], &p.angleUnit, &p.precision[1], &p.precision[2]};
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (operation == kSheetOp_Load) controls[i].value.index = *fields[i];
    if (operation == kSheetOp_Confirm) *fields[i] = Choice(controls[i]);
  }
  return 0;
}

int32_t ColorSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: ColorSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "ColorSheetHandler")) return 0;
  SketchPrefs& p = gPrefsEdit.sketch;
  if (operation == kSheetOp_Load) {
    SetFlag(controls[0], p.traceFading > 0);
    // The slider runs opposite to the stored value: 7 shows as 9, 1 as 15 and 16 as 0. The
    // absolute value lets a switched-off fading of -7 still show position 9, and a stored 0, which
    // has no speed, also shows 9.
    controls[1].value.index = p.traceFading == 0 ? 9 : 16 - std::abs(p.traceFading);
    SetFlag(controls[2], p.updateColors);
    SetFlag(controls[3], p.randomInteriors);
    for (int32_t slot = 0; slot < kColorSlotsShown; ++slot) controls[4 + slot].value.handle = p.colors[slot];
  } else if (operation == kSheetOp_Confirm) {
    // Switched off, the fading keeps its old speed as a negative value.
    p.traceFading = Flag(controls[0]) ? 16 - std::clamp(controls[1].value.index, 0, 15) : -std::abs(p.traceFading);
    p.updateColors = Flag(controls[2]);
    p.randomInteriors = Flag(controls[3]);
    for (int32_t slot = 0; slot < kColorSlotsShown; ++slot) p.colors[slot] = controls[4 + slot].value.handle;
  }
  return 0;
}

// Load gives the sheet its own block of styles, so the text styles dialog can change them without
// touching gPrefsEdit. Confirm copies the block back and then falls through to the same release as
// cancel; a second load without a cancel between would lose the first block.
int32_t TextSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: TextSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "TextSheetHandler")) return 0;
  SketchPrefs& p = gPrefsEdit.sketch;
  int32_t* flags[] = {&p.labelMeasuredObjects, &p.labelNewPoints, &p.textPalette,  &p.italicLabels,
                      &p.yEqualsFunctions,     &p.parameterEditBoxes, &p.updateStyles};
  DialogControl& styles = controls[7];
  if (operation == kSheetOp_Load) {
    for (size_t i = 0; i < std::size(flags); ++i) SetFlag(controls[i], *flags[i]);
    const MemRef block = GMem_NewHandle(sizeof p.textStyles, 0, "TextSheetHandler", 0);
    styles.value.handle = block;
    // The flags are already loaded at this point. RunHandler records the error, and PrepareSheets
    // then keeps the dialog from opening.
    if (!block) return kUserError_Memory;
    std::copy_n(p.textStyles, kTextTypeStyleCount, GMem_Ptr<MFS_Style>(block));
    return 0;
  }
  if (operation == kSheetOp_Confirm) {
    for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = Flag(controls[i]);
    // Without a block the styles in the working copy stay as they are, while the flags above are
    // still stored.
    if (styles.value.handle) std::copy_n(GMem_Ptr<const MFS_Style>(styles.value.handle), kTextTypeStyleCount, p.textStyles);
  }
  FreeBlock(styles);
  return 0;
}

int32_t ToolsSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: ToolsSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "ToolsSheetHandler")) return 0;
  Prefs& p = gPrefsEdit;
  if (operation == kSheetOp_Load) {
    controls[0].value.index = Prefs_GetMenuItemFromMagnetism(p.selectionMagnetism);
    SetFlag(controls[1], p.doubleClickDeselection);
    SetFlag(controls[2], p.newPolygonBoundary);
    controls[3].value.number = static_cast<double>(p.newPolygonOpacity) * 100.0;
    controls[4].value.index = p.balloonContent;
    controls[5].value.index = p.inkMode;
    controls[6].value.index = p.inkWidth;
  } else if (operation == kSheetOp_Confirm) {
    p.selectionMagnetism = Pref_GetMagnetismFromMenuItem(std::clamp(controls[0].value.index, 0, 2));
    p.doubleClickDeselection = Flag(controls[1]);
    p.newPolygonBoundary = Flag(controls[2]);
    // An opacity is a fraction; the file keeps it in 16 bits, so it stays within 0..1.
    const double percent = controls[3].value.number;
    // The comparison is written so that a value that is not a number also ends up as 0. A typed
    // 250 gives 1.0 and -5 gives 0.
    float opacity = percent >= 0.0 ? static_cast<float>(std::min(percent, 100.0) / 100.0) : 0.0f;
    // Unframed interiors below a tenth could no longer be seen.
    if (opacity < 0.1f && !p.newPolygonBoundary) opacity = 0.1f;
    p.newPolygonOpacity = opacity;
    p.balloonContent = Choice(controls[4]);
    p.inkMode = Choice(controls[5]);
    p.inkWidth = Choice(controls[6]);
  }
  return 0;
}

int32_t ExportSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: ExportSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "ExportSheetHandler")) return 0;
  Prefs& p = gPrefsEdit;
  if (operation == kSheetOp_Load) {
    SetFlag(controls[0], p.exportArrowheads);
    const auto* found = std::find(std::begin(kBitmapScales), std::end(kBitmapScales), p.bitmapScale);
    // A stored scale that is not in the list shows as the first item, and confirming the sheet
    // then stores 1 in its place.
    controls[1].value.index = found == std::end(kBitmapScales) ? 0 : static_cast<int32_t>(found - kBitmapScales);
    controls[2].value.index = p.bitmapOnly;
  } else if (operation == kSheetOp_Confirm) {
    p.exportArrowheads = Flag(controls[0]);
    p.bitmapScale = kBitmapScales[std::clamp(controls[1].value.index, 0, 3)];
    p.bitmapOnly = Choice(controls[2]);
  }
  return 0;
}

int32_t SampleSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: SampleSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "SampleSheetHandler")) return 0;
  Prefs& p = gPrefsEdit;
  // The order matches the controls. All four fields are stored before the limits below are
  // applied, so the bound is the newly entered maximum: 800 locus samples with a maximum of 500
  // become 500.
  int32_t* fields[] = {&p.locusSamples, &p.plotSamples, &p.maxSamples, &p.iterationSamples};
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (operation == kSheetOp_Load) controls[i].value.index = *fields[i];
    if (operation == kSheetOp_Confirm) *fields[i] = controls[i].value.index;
  }
  if (operation == kSheetOp_Load) {
    controls[0].maximum = controls[1].maximum = p.maxSamples;
    controls[2].maximum = 500000;
    controls[3].maximum = 400000;
  } else if (operation == kSheetOp_Confirm) {
    // New loci and plots never ask for more samples than the maximum allows.
    p.locusSamples = std::min(p.locusSamples, p.maxSamples);
    p.plotSamples = std::min(p.plotSamples, p.maxSamples);
  }
  return 0;
}

int32_t SystemSheetHandler(int32_t operation, DialogControl* controls) {
  if (!Dlg_CheckSheetArray(controls, "dlg_pref: SystemSheetHandler found a NULL array pointer.")) return 0;
  if (BadOperation(operation, "SystemSheetHandler")) return 0;
  Prefs& p = gPrefsEdit;
  if (operation == kSheetOp_Load) {
    // Fixes the unit for the rest of this load. Later conversions go by this variable, so it
    // changes only together with the displayed values.
    gSheetDistanceUnit = IsDistanceUnit(p.sketch.distanceUnit) ? p.sketch.distanceUnit : kDistanceUnit_Centimeters;
    controls[0].value.number = p.motionSpeedUnit * kSpeedPixelsPerUnit / PixelsPerUnit(gSheetDistanceUnit);
    const double perUnit = ResolutionUnit(gSheetDistanceUnit) == kDistanceUnit_Centimeters ? 2.54 : 1.0;
    // Shows the saved resolution, not the one in effect, so a change still waiting for a restart
    // is visible. A saved 96 per inch appears as about 37.8 per centimetre.
    controls[2].value.number = p.savedResolution / perUnit;
    UpdateSystemUnitLabels(controls);
    // The page works on a copy, so the installed table stays unchanged until confirm.
    controls[4].value.handle = Color_CopyColorTable(OS_GetDocumentColorTable());
    gLoadedCodePageIndex = PrefSystemPage_IndexOfCodePage(p.oldDocumentEncoding);
    controls[5].value.index = gLoadedCodePageIndex;
    controls[5].maximum = std::max(PrefSystemPage_CodePageCount() - 1, 0);
    // Only the enabled bit follows the override; the other flag bits are preserved.
    controls[5].flags = static_cast<uint16_t>(p.encodingOverride ? controls[5].flags | kDlgControlFlag_Enabled
                                                                 : controls[5].flags & ~kDlgControlFlag_Enabled);
    SetFlag(controls[6], p.encodingOverride);
    controls[7].value.index = p.pictureBackEnd;
    return 0;
  }
  if (operation == kSheetOp_Confirm) {
    // The inverse of the load formula, using the sheet's unit on both sides, so an untouched speed
    // comes back the same apart from rounding.
    p.motionSpeedUnit = controls[0].value.number * PixelsPerUnit(gSheetDistanceUnit) / kSpeedPixelsPerUnit;
    const int32_t resolutionUnit = ResolutionUnit(gSheetDistanceUnit);
    double perInch = controls[2].value.number;
    if (resolutionUnit == kDistanceUnit_Centimeters)
      perInch *= 2.54;
    else
      Porvane_Assert(resolutionUnit == kDistanceUnit_Inches, 2, "SystemSheet:SheetConfirm() doesn't know about this unit.");
    // The new resolution takes effect at the next start; a change of a pixel or less is
    // typing noise. What cannot be a resolution leaves it alone.
    if (perInch >= kLowestResolution && perInch <= kHighestResolution &&
        (std::fabs(perInch - p.screenResolution) > 1.0 || std::fabs(perInch - p.savedResolution) > 1.0)) {
      // Adding a half before the cast rounds to the nearest whole number: 37.8 per centimetre is
      // 96.012 per inch and is saved as 96. The range check above keeps the value positive, where
      // this rounding works, and within the integer's range.
      p.savedResolution = static_cast<int32_t>(perInch + 0.5);
      SoftError_ReportUserError(kError_RestartNeeded, 0);
    }
    if (controls[4].value.handle) {
      OS_SetDocumentColorTable(controls[4].value.handle);
      // The table has been handed over to the platform. Clearing the handle keeps a later cancel
      // from disposing a table that is now installed.
      controls[4].value.handle = kNullMemRef;
    }
    if (controls[5].value.index != gLoadedCodePageIndex)
      p.oldDocumentEncoding = PrefSystemPage_CodePageAtIndex(controls[5].value.index);
    p.encodingOverride = Flag(controls[6]);
    p.pictureBackEnd = Choice(controls[7]);
    return 0;
  }
  FreeBlock(controls[4]);
  return 0;
}

// ---- while the dialog is open

int DlgPref_ContentsChanged(void*) {
  int rewritten = 0;
  if (DialogControl* sample = gPrefSheets.sheets[kPrefSheet_Sample]) {
    // Only the limits of the two sample controls move, not their values. Shortening the maximum
    // for a moment while typing therefore does not destroy a count entered earlier; the values are
    // limited at confirm.
    const int32_t maximum = sample[2].value.index;
    for (int32_t i = 0; i < 2; ++i) {
      if (sample[i].maximum == maximum) continue;
      sample[i].maximum = maximum;
      rewritten = 1;
    }
  }
  DialogControl* system = gPrefSheets.sheets[kPrefSheet_System];
  const DialogControl* units = gPrefSheets.sheets[kPrefSheet_Units];
  // Both sheets are live only in the advanced form; the plain form has nothing to convert.
  if (system && units) {
    const int32_t unit = units[0].value.index;
    // A combo without a valid selection is ignored, so the System sheet keeps its last good unit.
    if (IsDistanceUnit(unit) && unit != gSheetDistanceUnit) {
      const int32_t old = gSheetDistanceUnit;
      // Goes through pixels so that the actual speed stays the same: with 40 pixels per centimetre
      // and 100 per inch, 5 cm/sec becomes 2 inches/sec.
      system[0].value.number = system[0].value.number * PixelsPerUnit(old) / PixelsPerUnit(unit);
      // A switch between pixels and inches changes nothing here, as both show the resolution per
      // inch. From centimetres to inches, 40 becomes 101.6.
      const int32_t oldPer = ResolutionUnit(old), newPer = ResolutionUnit(unit);
      if (oldPer == kDistanceUnit_Centimeters && newPer == kDistanceUnit_Inches) system[2].value.number *= 2.54;
      if (oldPer == kDistanceUnit_Inches && newPer == kDistanceUnit_Centimeters) system[2].value.number /= 2.54;
      // Updated after the conversions, which need the old unit, and before the labels, which read
      // the new one.
      gSheetDistanceUnit = unit;
      UpdateSystemUnitLabels(system);
      rewritten = 1;
    }
  }
  return rewritten;
}

int32_t DlgPref_RestoreFactoryDefaults() {
  // Releases the style block and the colour table copy first, because the reload below puts new
  // handles in the same controls.
  FinishSheets(kSheetOp_Cancel);
  // The resolution in effect belongs to this run; a new one only reaches the saved value.
  const int32_t inEffect = gPrefsEdit.screenResolution;
  Prefs_SetToFactoryDefaults(&gPrefsEdit, 0);
  gPrefsEdit.screenResolution = inEffect;
  Prefs_ValidateAlteredPrefs(&gPrefsEdit);
  // After a reset the defaults apply to new sketches as well as to this one. Without a sketch the
  // scope is left alone, since ApplyConfirmed then uses the new-sketches scope anyway.
  if (gPrefHasCurrentSketch) gPrefApplyScope = kPrefApply_Both;
  // The arrays exist and keep their addresses, which the platform holds; a style copy that
  // cannot be made leaves the Text sheet without one, and its confirm keeps the styles.
  uint8_t applies[kPrefSheetCount];
  for (int32_t i = 0; i < kPrefSheetCount; ++i) applies[i] = gPrefSheets.sheets[i] != nullptr;
  // The preparation resets the table, so the sheet the user is looking at is remembered and put
  // back.
  const int32_t shown = gPrefSheets.firstSheet;
  Dlg_PrepareSheets(&gPrefSheets, kSheetTable, kPrefSheetCount, applies, nullptr, "dlg_pref");
  gPrefSheets.firstSheet = shown;
  if (DialogControl* system = gPrefSheets.sheets[kPrefSheet_System]) {
    // The load has just placed a copy of the installed table here; it is freed before the default
    // table takes its place.
    FreeBlock(system[4]);
    system[4].value.handle = OS_GetDefaultColorTable();
  }
  return 1;
}

// ---- the text styles dialog

void DlgPref_SaveTextSheet(const DialogControl* textSheet, DlgPrefTextSheetRecord* saved) {
  // This also copies the handle in control 7, but not the styles behind it, so they are copied
  // separately. That keeps the record valid when the text styles dialog changes the block; without
  // a block, the working copy's styles are saved instead.
  std::copy_n(textSheet, std::size(saved->controls), saved->controls);
  const MemRef block = textSheet[7].value.handle;
  if (block)
    std::copy_n(GMem_Ptr<const MFS_Style>(block), kTextTypeStyleCount, saved->styles);
  else
    std::copy_n(gPrefsEdit.sketch.textStyles, kTextTypeStyleCount, saved->styles);
  saved->applyScope = gPrefApplyScope;
}

void DlgPref_RestoreTextSheet(DialogControl* textSheet, const DlgPrefTextSheetRecord* saved, int restore) {
  if (!restore) {
    gPrefApplyScope = saved->applyScope;
    return;
  }
  // Kept aside because copying the controls overwrites control 7 with the handle from the time of
  // saving. The sheet's present block goes back in and receives the saved styles, so ownership
  // does not change; without a block only the other controls are restored.
  const MemRef block = textSheet[7].value.handle;
  std::copy_n(saved->controls, std::size(saved->controls), textSheet);
  textSheet[7].value.handle = block;
  if (block) std::copy_n(saved->styles, kTextTypeStyleCount, GMem_Ptr<MFS_Style>(block));
}
