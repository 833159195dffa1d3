// The colour commands. The chooser previews on the objects themselves: their colour words
// and text colours are saved in a buffer first and put back when the chooser closes, so
// that only the confirmed choice goes through Color_ApplyColorToSelection.
#include "app/color_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/colorize.h"
#include "books/book.h"
#include "dialogs/dialog_sheets.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label_placement.h"
#include "select/selection.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_color.h"
#include "gobjdefs/text_styles.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_update.h"

namespace {
constexpr int32_t kFamilySelection = 1;
constexpr int32_t kFamilyText = 14;
// This order is also the index order of PreviewEntry::textColor; saving and restoring both go
// through this table, so the two stay matched.
constexpr int32_t kColorAttributes[] = {kMFSStyle_Red, kMFSStyle_Green, kMFSStyle_Blue};

// A kind without a formatting procedure counts as not colourable.
bool IsColorable(GObj gobj) {
  const GObjKindRecord& row = GObjKind_Row(GObj_Deref(gobj)->kind);
  return row.GetFormattingAbilities && (row.GetFormattingAbilities(gobj) & isColorable_FormatAbility);
}

// True for captions and measures, whose text attributes must change along with the object's colour
// word.
bool HasColoredText(GObj gobj) {
  const int32_t type = GObjKind_Row(GObj_Deref(gobj)->kind).textType;
  return type == kTextType_Caption || type == kTextType_Measure;
}

// One selected object as it was before the preview.
struct PreviewEntry {
  GObj gobj;
  OS_Color color;
  // Decided once when saving, so that the preview and the restoring touch the text colour of the
  // same objects.
  int32_t isText;
  int16_t textColor[3];
  int16_t unused;
};
// The two 16-bit members fill 8 bytes and isText 4, which leaves 8 for the handle and the colour
// together.
static_assert(sizeof(PreviewEntry) == 20, "a preview record is 20 bytes");

// Passed to the colour chooser as client data. A null buffer means there is nothing to preview on;
// previewed turns true once objects have really been repainted, and only then is restoring needed.
struct Preview {
  MemRef buffer;
  int32_t count;
  bool previewed;
};

PreviewEntry* Entries(const Preview& preview) { return GMem_Ptr<PreviewEntry>(preview.buffer); }

// Writes straight into the object records, so the sketch's default colours and imported pictures
// stay as they were. It may run many times while the chooser is open; each call paints over the
// last, and the saved entries are never changed.
void PreviewColor(OS_Color color, void* data) {
  auto* preview = static_cast<Preview*>(data);
  if (!preview->buffer) return;
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  OS_SetStyleColor(color, &style);
  for (int32_t i = 0; i < preview->count; ++i) {
    const PreviewEntry& entry = Entries(*preview)[i];
    GObjRecord* rec = GObj_Deref(entry.gobj);
    rec->color = color;
    // Only the three colour attributes are copied, so font, size and the like keep their values.
    if (entry.isText)
      for (int32_t a : kColorAttributes) rec->textStyle.attr[a] = style.attr[a];
    Sketch_InvalidateGObj(entry.gobj);
  }
  // Redraws at once, so that the user sees the colour while the chooser is still open.
  OS_Draw_UpdateDirtyRect(0);
  preview->previewed = true;
}

// Puts back the saved values and marks the objects for redrawing, but forces no redraw itself.
void RestoreColors(const Preview& preview) {
  for (int32_t i = 0; i < preview.count; ++i) {
    const PreviewEntry& entry = Entries(preview)[i];
    GObjRecord* rec = GObj_Deref(entry.gobj);
    rec->color = entry.color;
    if (entry.isText)
      for (int32_t k = 0; k < 3; ++k) rec->textStyle.attr[kColorAttributes[k]] = entry.textColor[k];
    Sketch_InvalidateGObj(entry.gobj);
  }
}

// Saves every colourable selected object; the chooser starts from the first one's colour.
void BufferSelection(Preview* preview, OS_Color* start) {
  int32_t count = 0;
  // This count sets the buffer's size, so the second pass must apply the same test or it would
  // write past the end.
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected)
    if (IsColorable(g)) ++count;
  if (!count) return;
  preview->buffer = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(PreviewEntry)), 0,
                                   "UIC_OtherColor_actionProc(): buffered colors", 0);
  bool first = true;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!IsColorable(g)) continue;
    const GObjRecord* rec = GObj_Deref(g);
    if (first) *start = rec->color;
    first = false;
    if (!preview->buffer) continue;  // no preview, but the chooser still runs
    // The count grows with each entry written, so it covers only filled entries and stays 0 when
    // the buffer could not be allocated.
    PreviewEntry& entry = Entries(*preview)[preview->count++];
    entry = PreviewEntry{g, rec->color, HasColoredText(g) ? 1 : 0, {}, 0};
    for (int32_t k = 0; k < 3; ++k) entry.textColor[k] = rec->textStyle.attr[kColorAttributes[k]];
  }
}
}  // namespace

// Applies the colour to each colourable object in the current selection; others are skipped. With
// keepDefaults zero and the sketch's preference on, the colour also becomes the default for the
// classes of the objects coloured, so later objects can take it up.
void Color_ApplyColorToSelection(OS_Color color, int32_t keepDefaults) {
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  OS_SetStyleColor(color, &style);
  if (!gSketch) return;
  bool textChanged = false;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!IsColorable(g)) continue;
    GObj_Deref(g)->color = color;
    // An object with coloured text has its text style changed; only the others are searched for a
    // picture to colour.
    if (HasColoredText(g)) {
      GObj_ApplyTextStyle(g, &style, 0);
      textChanged = true;
    } else if (const GObj picture = PictureUI_FindNextReplaceablePicture(g)) {
      PictureGObj_ApplyColor(picture, color);
    }
    Sketch_InvalidateGObj(g);
    if (keepDefaults || !gSketch->header.prefs.updateColors) continue;
    const GObjKindRecord& row = GObjKind_Row(GObj_Deref(g)->kind);
    const int32_t slot = row.defaultColorClass ? row.defaultColorClass(g) : kNoDefaultColorClass;
    // The range check keeps an object without a default colour class, or with an unknown one, from
    // writing outside the colour table.
    if (slot >= 0 && slot < kSketchColorSlots) gSketch->header.prefs.colors[slot] = color;
  }
  UIC_MarkFamilyStale(kFamilySelection);
  // The text commands are refreshed only if some text really changed colour.
  if (textChanged) UIC_MarkFamilyStale(kFamilyText);
  OS_Draw_UpdateDirtyRect(0);
}

// Works on the open edit session's text if there is one, else on the selected objects. The
// sequence is fixed: save, run the chooser with previews, restore, apply if confirmed, free the
// buffer.
void UIC_OtherColor_actionProc(int32_t argument) {
  const ActiveSketch active(gFrontmostSketch);
  const bool session = Sketch_MFS_IsSessionActive() != 0;
  if (!session && !(gSketch && gSketch->selectionHead)) {
    Porvane_Assert(0, 2, "UIC_OtherColor_actionProc() called with no selection.");
    return;
  }
  OS_Color color = 0;
  Preview preview = {kNullMemRef, 0, false};
  if (session) {
    MFS_Style common;
    // If the selected text shares no common style, the chooser starts from colour 0.
    if (Sketch_MFS_CommonStyle(&common)) OS_GetStyleColor(&common, &color);
  } else {
    BufferSelection(&preview, &color);
  }
  // During an edit session the preview has no buffer, so PreviewColor returns at once and the text
  // changes only on confirmation.
  const int confirmed = OS_ChooseColor(&color, PreviewColor, &preview);
  // Restoring happens on confirmation as well as on cancel, and must come before the colour is
  // applied: afterwards it would overwrite the confirmed choice with the old colours.
  if (preview.previewed) RestoreColors(preview);
  if (confirmed) Sketch_MFS_ApplyColor(color, argument != 0);
  if (preview.buffer) GMem_DisposeHandle(preview.buffer);
}

namespace {

// The colorize dialogs' controls: 0 the colouring flag, 1 the range mode, 2 and 3 the range.
constexpr int32_t kColorizeControls = 4;
constexpr int32_t kColorize_Flag = 0, kColorize_RangeMode = 1, kColorize_RangeStart = 2, kColorize_RangeEnd = 3;
constexpr int32_t kColorizeTitle_One = 46, kColorizeTitle_Three = 47;
constexpr uint32_t kColorizeMode_One = 16, kColorizeMode_Three = 48, kColorizeMode_Flag = 16;
constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;
constexpr int32_t kGeneraFromSelection = -1;

DialogControl Control(uint32_t type, int32_t maximum) {
  DialogControl c{};
  c.type = type;
  c.flags = kShown;
  c.maximum = maximum;
  return c;
}

// The controls of the last confirmed run, kept for the next one; the range is shared by both
// sets. The flag starts clear and the range mode at bounce.
struct ColorizeControls {
  DialogControl one[kColorizeControls];
  DialogControl three[kColorizeControls];
  // The range starts out as 0 to 1 and is kept apart from the two control sets because both
  // dialogs share it.
  double rangeStart = 0;
  double rangeEnd = 1;
  ColorizeControls() {
    for (DialogControl* set : {one, three}) {
      set[kColorize_Flag] = Control(kDlgControl_Check, 1);
      set[kColorize_RangeMode] = Control(kDlgControl_RadioGroup, 2);
      set[kColorize_RangeMode].value.index = kColorizeRange_Bounce;
      set[kColorize_RangeStart] = Control(kDlgControl_Number, 0);
      set[kColorize_RangeEnd] = Control(kDlgControl_Number, 0);
    }
  }
};
// Lives as long as the program and is not tied to a sketch, so choices made in one sketch appear
// in the next.
ColorizeControls gColorize;

// An object can be coloured if its genus is transformable, path or not.
bool IsPreImage(GObj gobj) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  return Genus_IsA(genus, TransformablePath_Genus) || Genus_IsA(genus, TransformableNonPath_Genus);
}

struct ColorizeRun {
  // Filled in selection order, oldest first; the same order becomes the order of the measures
  // among the new object's parents.
  GObj measures[3];
  int32_t measureCount;
  WebThread data;  // copied into each new object
  std::vector<GObj> preImages;
};

// Called with an index into preImages, and builds one coloured object from that pre-image and the
// shared measures. Null reports failure.
GObj ConstructColorized(int32_t index, void* client, uint16_t* flags) {
  auto* run = static_cast<ColorizeRun*>(client);
  const GObj preImage = run->preImages[static_cast<size_t>(index)];
  WebThread parents = kEmptyThread;
  // One cell for the pre-image plus one for each measure, so 2 cells with one measure and 4 with
  // three. The pre-image must be cell 0.
  if (!Web_PreallocateThread(static_cast<WebShortType>(1 + run->measureCount),
                             static_cast<WebShortType>(1 + run->measureCount), &parents))
    return kNullMemRef;
  WebCell* cells = Web_GetThreadCells(parents);
  cells[0] = preImage;
  for (int32_t i = 0; i < run->measureCount; ++i) cells[1 + i] = run->measures[i];
  WebThread data = kEmptyThread;
  // Each object gets its own copy of the data thread, because the run's thread is disposed of when
  // the command ends.
  if (!Web_CopyThread(run->data, &data)) {
    Web_DisposeThread(&parents);
    return kNullMemRef;
  }
  const GObj made = GObj_CreateFromRelation(Colorization_C, nullptr, parents, data, 1, 0, flags);
  if (!made) return kNullMemRef;
  // The new object is traced exactly when its pre-image is.
  GObj_Deref(made)->traced = GObj_Deref(preImage)->traced;
  if (Genus_IsA(GObj_Deref(made)->genus, Point_Genus)) Label_AutoShowNewPointLabel(made);
  return made;
}

// The data thread: the mode word, then the range's start and end as two cells each.
bool MakeColorizationData(uint32_t mode, double start, double end, WebThread* out) {
  *out = kEmptyThread;
  // Five cells: one for the mode and two for each 8-byte double, at cells 1 and 3. The doubles are
  // copied bytewise because a cell is too small to hold one.
  if (!Web_PreallocateThread(5, 5, out)) return false;
  WebCell* cells = Web_GetThreadCells(*out);
  cells[0] = mode;
  std::memcpy(cells + 1, &start, sizeof start);
  std::memcpy(cells + 3, &end, sizeof end);
  return true;
}

}  // namespace

// Sorts the selection into measures and pre-images, asks for the colouring in a dialog, then
// constructs one coloured object for each pre-image. Cancelling the dialog changes neither the
// kept choices nor the selection.
void UIC_ColorizeObject_actionProc(int32_t argument) {
  if (!gSketch) return;
  ColorizeRun run{};
  int32_t measures = 0, preImages = 0;
  const std::vector<GObj> selected = SelectedOldestFirst();
  for (const GObj g : selected) {
    if (Genus_IsA(GObj_Deref(g)->genus, UniMeasure_Genus)) {
      // Measures past the third are counted but not stored, which keeps the array in bounds while
      // the count still shows that there were too many.
      if (measures < 3) run.measures[measures] = g;
      ++measures;
    } else if (IsPreImage(g)) {
      ++preImages;
    }
  }
  if (preImages == 0) return;
  const bool one = measures == 1;
  Porvane_Assert((argument == 0 && one) || (argument == 1 && measures == 3), 2,
                 "UIC_ColorizeObject() called with the wrong number of measurements for this color request.");
  run.measureCount = one ? 1 : 3;

  DialogControl* kept = one ? gColorize.one : gColorize.three;
  DialogControl controls[kColorizeControls];
  // The dialog edits a copy, so the kept controls change only after the run is confirmed with a
  // usable range.
  std::copy(kept, kept + kColorizeControls, controls);
  // The shared range replaces the numbers in the set: after a one-measure run over 2 to 8, the
  // three-measure dialog also opens with 2 to 8.
  controls[kColorize_RangeStart].value.number = gColorize.rangeStart;
  controls[kColorize_RangeEnd].value.number = gColorize.rangeEnd;
  if (!OS_InvokeDialog(one ? kDialogKind_UnivariateColorization : kDialogKind_TrivariateColorization, controls,
                       nullptr, one ? kColorizeTitle_One : kColorizeTitle_Three, 0))
    return;
  const double start = controls[kColorize_RangeStart].value.number;
  const double end = controls[kColorize_RangeEnd].value.number;
  // Equal ends give a range of no width. The command stops before anything is kept, so the earlier
  // range returns next time. A start above the end is accepted.
  if (start == end) return;
  std::copy(controls, controls + kColorizeControls, kept);
  gColorize.rangeStart = start;
  gColorize.rangeEnd = end;

  // The pre-images alone stay selected; they are the objects to colour.
  for (GObj g = gSketch->selectionHead; g;) {
    // The next object is read first, because deselecting takes the current one out of the list
    // being walked.
    const GObj next = GObj_Deref(g)->nextSelected;
    if (!IsPreImage(g)) Deselect(g);
    g = next;
  }
  Porvane_Assert(gSketch->selectionHead != kNullMemRef, 2,
                 "UIC_ColorizeObject_actionProc() finds no preimages even after Colorize_ProcessSelectionList() "
                 "returns true.");
  // The flag adds 16 to the mode: a grey scale for one value, hue, saturation and value for
  // three, as the colorization reads its mode.
  const int32_t rangeMode = std::clamp(controls[kColorize_RangeMode].value.index, 0, 2);
  // For one measure, a clear flag and range mode 2 give 16 + 0 + 2 = 18, and a set flag gives 34.
  // For three measures the values are 48 to 50, or 64 to 66 with the flag. The clamp above keeps
  // the range mode from spilling into the next group.
  const uint32_t mode = (one ? kColorizeMode_One : kColorizeMode_Three) +
                        (controls[kColorize_Flag].value.index ? kColorizeMode_Flag : 0) +
                        static_cast<uint32_t>(rangeMode);
  if (!MakeColorizationData(mode, start, end, &run.data)) return;
  // Collected again after the deselecting, so the list holds pre-images only and its size is the
  // number of objects to construct.
  run.preImages = SelectedOldestFirst();
  multiObjectConstructor(1, 0, static_cast<uint16_t>(run.preImages.size()), ConstructColorized, GObj_RevertConstructedObject,
                         &run, kGeneraFromSelection);
  // The run's own thread can go now, since every object was built from a copy.
  Web_DisposeThread(&run.data);
}
