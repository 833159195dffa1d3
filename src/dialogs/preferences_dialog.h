// The preferences dialog's controller. The dialog edits a working copy of the preferences,
// gPrefsEdit: the global record with the current sketch's own settings in its SketchPrefs
// part. Confirming applies the copy to the sketch, to gPrefs (what new sketches take) or to
// both, as the apply scope says, and then brings views, labels, tracing and the tool folder
// up to date. The plain form shows the Units, Colour, Text and Tools sheets; the advanced
// form prepares all seven and shows Export, Sample and System.
//
// The sheets' control records, by sheet (the value field each uses in brackets):
//   Units:  0 distance unit, 1 its precision, 2 angle unit, 3 its precision, 4 precision of
//           other values (index)
//   Colour: 0 fade traces (index 0/1), 1 fade speed slider 0..15 (index), 2 update colours,
//           3 random interiors (index 0/1), 4-12 colour slots 0-8 (handle: the OS_Color)
//   Text:   0-6 the label and text flags in SketchPrefs order (index 0/1), 7 the six text
//           styles (handle: a block of six MFS_Style owned by the sheet)
//   Tools:  0 magnetism menu item, 1 double-click deselection, 2 frame new interiors,
//           3 new polygon opacity in percent (number), 4 balloon content, 5 ink mode,
//           6 ink width item (index)
//   Export: 0 arrowheads, 1 bitmap scale item of 100/200/400/800 %, 2 bitmap only (index)
//   Sample: 0 locus samples, 1 plot samples (both at most control 2), 2 maximum samples,
//           3 iteration samples (index)
//   System: 0 medium speed in the sheet's distance unit per second (number), 1 its unit
//           text, 2 screen resolution per inch or per cm (number), 3 its unit text, 4 a copy
//           of the colour menu table (handle, none when no table is installed), 5 position
//           of the old-document encoding in the code-page list (index; enabled while the
//           override is on), 6 encoding override, 7 picture back end (index)
#pragma once

#include <cstdint>

#include "books/prefs.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_sheets.h"

enum : int32_t {
  kPrefSheet_Units = 0,
  kPrefSheet_Color = 1,
  kPrefSheet_Text = 2,
  kPrefSheet_Tools = 3,
  kPrefSheet_Export = 4,
  kPrefSheet_Sample = 5,
  kPrefSheet_System = 6,
  kPrefSheetCount = 7,
};

// Where a confirmed dialog's preferences go.
enum : int32_t {
  kPrefApply_ThisSketch = 0,
  kPrefApply_NewSketches = 1,
  kPrefApply_Both = 2,
};

// The working copy while the dialog is open.
extern Prefs gPrefsEdit;
// The apply scope (kPrefApply_*), shown and set by the sheets' "This Sketch" and "New
// Sketches" boxes and by the text styles dialog.
extern int32_t gPrefApplyScope;
// Whether a current sketch existed when the dialog opened; without one the boxes are
// disabled and everything goes to gPrefs.
extern int32_t gPrefHasCurrentSketch;
// The dialog record handed to the platform: the live arrays and the sheet shown first.
extern DialogSheetTable gPrefSheets;

// The command: 0 the plain form; 1 the advanced form on the sheet used last (at least the
// Export sheet); 2 the advanced form on the System sheet.
void UIC_Preferences_actionProc(int32_t argument);
// "Advanced Preferences…" with argument 1 in the Shift context, else "Preferences…" with 0.
int32_t UIC_Preferences_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                uint16_t* actionIndex, int32_t* actionArgument);

// The number of controls of the sheet: 5, 13, 8, 7, 3, 4, 8.
int32_t DlgPref_GetSheetControlCount(int32_t sheet);

// The sheet handlers: load (0) fills the array from gPrefsEdit, confirm (1) stores it back,
// cancel (2) frees what the array owns. 0; the Text sheet gives 100 when it cannot copy the
// styles. Another operation warns and is ignored.
int32_t UnitSheetHandler(int32_t operation, DialogControl* controls);
int32_t ColorSheetHandler(int32_t operation, DialogControl* controls);
int32_t TextSheetHandler(int32_t operation, DialogControl* controls);
int32_t ToolsSheetHandler(int32_t operation, DialogControl* controls);
int32_t ExportSheetHandler(int32_t operation, DialogControl* controls);
int32_t SampleSheetHandler(int32_t operation, DialogControl* controls);
int32_t SystemSheetHandler(int32_t operation, DialogControl* controls);

// The contents-changed procedure, after the platform read the controls back: the sample
// counts are bounded by the maximum being typed, and the System sheet's speed and
// resolution follow a change of the distance unit. Non-zero when it rewrote controls, so
// that the platform shows them again; the user's other typing is never touched.
int DlgPref_ContentsChanged(void* dialogData);

// "Reset All Preferences": every live sheet is cancelled and loaded again from the factory
// preferences (the launch count and reserved texts kept, the resolution in effect kept for
// this run), the apply scope becomes both when a sketch is open, and the System sheet's
// colour table becomes the default one. 1: the platform reloads every page.
int32_t DlgPref_RestoreFactoryDefaults();

// What the text styles dialog works on: the Text sheet's eight controls, a copy of its six
// styles and the apply scope when it opened.
struct DlgPrefTextSheetRecord {
  DialogControl controls[8];
  MFS_Style styles[kTextTypeStyleCount];
  int32_t applyScope;
};
// Copies the Text sheet into the record.
void DlgPref_SaveTextSheet(const DialogControl* textSheet, DlgPrefTextSheetRecord* saved);
// With restore the controls and styles come back from the record (the sheet keeps its own
// style block, which receives the styles); without it only the apply scope does.
void DlgPref_RestoreTextSheet(DialogControl* textSheet, const DlgPrefTextSheetRecord* saved, int restore);
// The names the text styles dialog knows these by.
inline void DlgPref_GetTextStyleDialogContents(const DialogControl* textSheet, DlgPrefTextSheetRecord* contents) {
  DlgPref_SaveTextSheet(textSheet, contents);
}
inline void DlgPref_SetTextStyleDialogResult(DialogControl* textSheet, const DlgPrefTextSheetRecord* contents, int ok) {
  DlgPref_RestoreTextSheet(textSheet, contents, ok);
}
