// The Iterate command and its dialog model.
//
// The model lives from the command's start to its end. While the dialog is open, every
// object that may be an image holds role 29 (under debug lock 10) and a preview map is
// rebuilt after every change; confirming replaces it with the final construction.
#include "iterate/iterate_ui.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/table_kind.h"
#include "iterate/iterate_map.h"
#include "iterate/iterate_queries.h"
#include "iterate/iterate_run.h"
#include "labels/label.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/random.h"
#include "porvane/string_tables.h"
#include "porvane/text/utf8.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "ui/back_track.h"

namespace {

constexpr int32_t kIterateRoleLock = kTempRole_Lock + (kRole_Iterate - kFirstTemporaryRole);
// Own columns are drawn newest map first. With 5 maps, OwnColumnRange gives 2 to 5, which
// IterateUI_CellText puts in columns 6 down to 3, while column 7 stands for map 1. Both functions
// depend on this number.
constexpr int32_t kMaxOwnColumns = 4;  // maps with columns of their own; the rest share one
// Bit of the command's argument that turns the oldest selected object into the depth parameter.
constexpr int32_t kToDepthArgument = 0x100;
// Words of cell metrics kept per table row; InitializeUIState allocates two rows more than there
// are pre-images.
constexpr int32_t kMetricWords = 40;

// The tabulate choice of the last confirmed dialog.
int32_t gTabulateChoice = 1;

// Buffered property changes of maps, applied together.
struct Buffered {
  GObj map;
  bool recompute;
  bool redraw;
};
// While this is set, Apply queues its work in gBufferedChanges, with at most one entry per map.
bool gBuffering = false;
std::vector<Buffered> gBufferedChanges;

DlgItem& Ctl(IterateSheet* sheet, int32_t control) { return sheet->controls[control]; }
int32_t Value(IterateSheet* sheet, int32_t control) { return static_cast<int32_t>(Ctl(sheet, control).Word()); }
void SetValue(IterateSheet* sheet, int32_t control, int32_t value) {
  Ctl(sheet, control).SetWord(static_cast<uint32_t>(value));
}
bool Enabled(IterateSheet* sheet, int32_t control) { return (Ctl(sheet, control).state & 1) != 0; }
void SetEnabled(IterateSheet* sheet, int32_t control, bool enabled) {
  // The state word is replaced only when the enabled bit flips, which drops its other bits;
  // otherwise they survive. Bit 1 is set in either case.
  const uint16_t state = static_cast<uint16_t>(2 | (enabled ? 1 : 0));
  if ((Ctl(sheet, control).state & 1) != (state & 1)) Ctl(sheet, control).state = state;
  Ctl(sheet, control).state |= 2;
}

bool IsPoint(GObj gobj) { return gobj && GObj_Deref(gobj)->kind == PointKind; }
bool IsValue(GObj gobj) { return gobj && Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus); }

uint32_t NewSeed() {
  // Drawn in two separate statements so that the order of the two calls is fixed: the first draw
  // gives the high half, the second the low half.
  const uint32_t high = static_cast<uint32_t>(Random_Next("IterateUI"));
  return (high << 16) | static_cast<uint32_t>(Random_Next("IterateUI"));
}

void SetPrompt(IterateSheet* sheet, int32_t entry) {
  IterateUI* ui = sheet->UI();
  ui->promptEntry = entry;
  // Clearing the buffer first makes entry 0 mean "no prompt". A "^A" in the text becomes the depth
  // control's current value, so a caller that changes the depth must do so before setting the
  // prompt.
  std::memset(ui->promptText, 0, sizeof ui->promptText);
  if (entry > 0) {
    char bytes[256] = {};
    GetOS_StringBytes(kIteratePromptTable, entry, bytes);
    std::string text(bytes);
    const size_t at = text.find("^A");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(Value(sheet, kIterCtl_Depth)));
    Porv_UTF8ToUTF16(text.data(), text.size(), ui->promptText, 255);
  }
  // The control holds the address of the buffer inside the model, not a copy, so the IterateUI
  // must outlive the sheet's use.
  Ctl(sheet, kIterCtl_Prompt).SetAddress(ui->promptText);
}

void InvalidateAllCells(IterateUI* ui) {
  ui->metricsValid = 0;
  std::fill(ui->metrics.begin(), ui->metrics.end(), 0);
}

void SelectAlone(GObj gobj) {
  // The old selection goes even when the object is null, undefined or hidden; the selection is
  // then left empty.
  DeselectAll();
  if (gobj && GObj_Deref(gobj)->defined && GObj_Deref(gobj)->hidden == 0) Select(gobj);
}

void SelectFocusPreImage(IterateSheet* sheet) {
  IterateUI* ui = sheet->UI();
  if (ui->focusRow < ui->preImages.size()) SelectAlone(ui->preImages[ui->focusRow]);
}

bool MapHasPointsOnPaths(GObj map) {
  if (!map) return false;
  const MapKindData* m = Map_Data(map);
  // A map's parents are the depth parameter, if its relation has one, then the pre-images, then
  // one block of images per map. With a parameter, 2 pre-images and 3 maps, the images are parents
  // 3 to 8.
  const int32_t first = GObj_Deref(map)->relation == IterateMapByParametricDepth_C ? 1 : 0;
  for (int32_t c = first + m->preImageCount; c < first + m->preImageCount * (m->mapCount + 1); ++c)
    if (GObj_Deref(GObj_GetParent(map, c))->relation == OnPath_C) return true;
  return false;
}

// The maps whose columns the table shows on their own: 1 to m, or the newest four.
void OwnColumnRange(const IterateUI* ui, int32_t* low, int32_t* high) {
  *high = ui->mapCount;
  *low = ui->mapCount > kMaxOwnColumns ? ui->mapCount - (kMaxOwnColumns - 1) : 1;
}

void UpdateEnabling(IterateSheet* sheet) {
  IterateUI* ui = sheet->UI();
  // Read before the button is updated, so that the depth prompt appears only on the change from no
  // preview to a preview.
  const bool wasEnabled = Enabled(sheet, kIterCtl_Iterate);
  SetEnabled(sheet, kIterCtl_Iterate, ui->speculativeMap != kNullMemRef);
  if (!wasEnabled && ui->speculativeMap) SetPrompt(sheet, kIteratePrompt_Depth);
  // Another map may be added only once the newest one moves something: at least one cell must be
  // filled with an object other than its own pre-image.
  bool add = false;
  if (!ui->mappings.empty()) {
    const std::vector<GObj>& newest = ui->mappings.back();
    for (size_t j = 0; j < newest.size(); ++j)
      if (newest[j] && newest[j] != ui->preImages[j]) add = true;
  }
  SetEnabled(sheet, kIterCtl_AddMap, add);
  SetEnabled(sheet, kIterCtl_RemoveMap, ui->mapCount > 1);
  // This and the next two tests read results of the last rebuild, so UpdateEnabling has to run
  // after RebuildSpeculativeConstruction. Choosing which images to create matters only if both
  // kinds were made.
  SetEnabled(sheet, kIterCtl_Move, MapHasPointsOnPaths(ui->speculativeMap));
  SetEnabled(sheet, kIterCtl_Create, ui->pointImageMade && ui->nonPointImageMade);
  SetEnabled(sheet, kIterCtl_Tabulate, ui->tableMade != 0);
}

void DisposePreview(IterateUI* ui) {
  // Clearing the handle afterwards makes a second call harmless, which the rebuild and the cancel
  // path rely on.
  if (!ui->speculativeMap) return;
  iterMap_disposeConstruction(ui->speculativeMap);
  ui->speculativeMap = kNullMemRef;
}

void RebuildSpeculativeConstruction(IterateSheet* sheet, int speculative) {
  IterateUI* ui = sheet->UI();
  DisposePreview(ui);
  // Reset before the early returns below, so that a failed rebuild leaves the dependent controls
  // disabled instead of showing the previous preview's results.
  ui->nonPointImageMade = ui->pointImageMade = ui->tableMade = 0;
  std::vector<std::vector<GObj>> kept;
  for (const std::vector<GObj>& cells : ui->mappings) {
    std::vector<GObj> map(cells.size());
    // An empty cell counts as its own pre-image. With pre-images A and B, the cells C and empty
    // give the map C, B. Two empty cells give A, B, which moves nothing and is dropped below, as
    // is a repeat of an earlier map.
    for (size_t j = 0; j < cells.size(); ++j) map[j] = cells[j] ? cells[j] : ui->preImages[j];
    if (map == ui->preImages || std::find(kept.begin(), kept.end(), map) != kept.end()) continue;
    kept.push_back(map);
  }
  if (kept.empty()) {
    SetPrompt(sheet, kIteratePrompt_NoImages);
    return;
  }
  // The thread holds the pre-images first and then each kept map in pre-image order.
  // iterMap_construct gets the counts that divide it, so the count passed is that of the kept
  // maps, not ui->mapCount.
  WebThread mapping = kEmptyThread;
  bool ok = true;
  for (GObj g : ui->preImages) ok = ok && Web_AddCellToThread(&mapping, g);
  for (const std::vector<GObj>& map : kept)
    for (GObj g : map) ok = ok && Web_AddCellToThread(&mapping, g);
  // If a cell can't be added, the partial thread is released here and the dialog stays without a
  // preview.
  if (!ok) {
    Web_DisposeThread(&mapping);
    return;
  }
  // Seeding from the stored value before each build makes random choices start from the same
  // point, so the final construction doesn't start from a different seed than the preview. Only
  // NewSeed() changes it.
  Random_SetSeed("RebuildSpeculativeConstruction", ui->randomSeed);
  int nonPoint = 0, point = 0, table = 0;
  const uint32_t depth = static_cast<uint32_t>(std::max(Value(sheet, kIterCtl_Depth), 0));
  const GObj map = iterMap_construct(mapping, ui->depthParameter, ui->preImageCount, static_cast<uint16_t>(kept.size()),
                                     depth, static_cast<uint32_t>(Value(sheet, kIterCtl_Display)),
                                     Value(sheet, kIterCtl_Create), Value(sheet, kIterCtl_Tabulate),
                                     static_cast<uint32_t>(Value(sheet, kIterCtl_Move)), speculative, &nonPoint, &point,
                                     &table);
  ui->nonPointImageMade = static_cast<uint32_t>(nonPoint);
  ui->pointImageMade = static_cast<uint32_t>(point);
  ui->tableMade = static_cast<uint32_t>(table);
  ui->speculativeMap = map;
  if (!map) {
    SetPrompt(sheet, kIteratePrompt_NoImages);
    return;
  }
  GObj_reconstrainAndRedrawGObjAndDescendents(map);
  // The map may come out shallower than asked. If 9 was wanted and 6 was reached, the control goes
  // back to 6, before SetPrompt so that the text can quote the new number. With a depth parameter
  // the control doesn't decide the depth, so it is left alone.
  if (!ui->depthParameter && Map_Data(map)->depth < depth) {
    SetValue(sheet, kIterCtl_Depth, static_cast<int32_t>(Map_Data(map)->depth));
    SetPrompt(sheet, kIteratePrompt_NoMemory);
  } else {
    SetPrompt(sheet, kIteratePrompt_Depth);
  }
}

// Links the pre-images through chainLink (debug lock 0 held); the first.
GObj ChainObjects(const std::vector<GObj>& objects) {
  // Overwrites each object's chainLink and ends the chain with null, so any earlier chain through
  // these objects is lost.
  for (size_t i = 0; i < objects.size(); ++i)
    GObj_Deref(objects[i])->chainLink = i + 1 < objects.size() ? objects[i + 1] : kNullMemRef;
  return objects.empty() ? kNullMemRef : objects.front();
}

std::vector<GObj> SelectedOldestFirst() {
  // Returns a copy of the list, so callers may deselect objects while they walk it.
  std::vector<GObj> out;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
  std::reverse(out.begin(), out.end());
  return out;
}

int32_t PromptKindOf(const std::vector<GObj>& preImages) {
  // An empty list comes out as the values prompt; callers pass at least one object.
  bool points = false, others = false;
  for (GObj g : preImages) {
    if (IsPoint(g)) {
      points = true;
    } else {
      Porvane_Assert(IsValue(g), 2, "InitializeUIState() finds an unknown pre-image genus.");
      others = true;
    }
  }
  return points && others ? kIteratePrompt_Mixed : points ? kIteratePrompt_Points : kIteratePrompt_Values;
}

int32_t MissingErrorOf(int32_t promptKind) {
  return promptKind == kIteratePrompt_Points   ? kUserError_MissingImagePoints
         : promptKind == kIteratePrompt_Values ? kUserError_MissingImageValues
                                               : kUserError_MissingImages;
}

bool InitializeUIState(IterateUI* ui, bool toDepth) {
  std::vector<GObj> selected = SelectedOldestFirst();
  // The depth parameter leaves the selection at once, so it can't also become a pre-image.
  if (toDepth && !selected.empty()) {
    ui->depthParameter = selected.front();
    Deselect(selected.front());
    selected.erase(selected.begin());
  }
  // A single ineligible object also narrows the rest: if free A, dependent but eligible B and
  // ineligible C are selected, C goes first and then B, leaving A as the only pre-image.
  bool dropped = false;
  for (GObj g : selected)
    if (!Iterate_IsEligiblePreImage(g)) {
      Deselect(g);
      dropped = true;
    }
  if (dropped)
    for (GObj g : SelectedOldestFirst())
      if (GObj_Deref(g)->relation != Free_C) Deselect(g);
  bool conflict = false;
  // A conflicting object that is selected gets deselected and the check starts over with the
  // shorter selection. The conflict is only noted here and reported once, at the end. An empty
  // selection ends the command without a message.
  for (;;) {
    selected = SelectedOldestFirst();
    if (selected.empty()) return false;
    // Lock 0 covers the use of chainLink: it is taken before ChainObjects writes the links and
    // released once the affect list has been computed.
    Assert_Lock(0, "GetPreImageAffectList()");
    GObj conflicting = kNullMemRef;
    int32_t count = 0;
    const GObj list = GetPreImageAffectList(ChainObjects(selected), &conflicting, &count);
    Assert_Unlock(0);
    if (conflicting) {
      if (GObj_IsSelected(conflicting)) Deselect(conflicting);
      conflict = true;
      continue;
    }
    // No conflict but also no list means nothing can serve as an image; the message depends on
    // whether points, values or both are sought.
    if (!list) {
      SoftError_ReportUserError(MissingErrorOf(PromptKindOf(selected)), 0);
      return false;
    }
    break;
  }
  ui->preImages = selected;
  ui->preImageCount = static_cast<uint16_t>(selected.size());
  ui->promptKind = static_cast<uint16_t>(PromptKindOf(selected));
  // Starts with one map whose cells are all empty. Maps are numbered from 1 in focusMap, so map k
  // is mappings[k - 1]; rows count from 0.
  ui->mappings.assign(1, std::vector<GObj>(selected.size(), kNullMemRef));
  ui->mapCount = 1;
  ui->focusRow = 0;
  ui->focusMap = 1;
  ui->focusEnabled = 1;
  // The pre-image column, the column beside it and one map: mapCount + 2, as in IterateUI_Update.
  ui->visibleColumns = 3;
  ui->metrics.assign(static_cast<size_t>(ui->preImageCount + 2) * kMetricWords, 0);
  ui->randomSeed = NewSeed();
  InvalidateAllCells(ui);
  // From here the selection shows the focused row's pre-image. The user's own selection survives
  // only in ui->preImages, from which a cancelled command restores it.
  SelectAlone(ui->preImages[0]);
  if (conflict) SoftError_ReportUserError(kUserError_ConflictingPreImages, 0);
  return true;
}

void FillSheet(IterateSheet* sheet, IterateUI* ui) {
  sheet->header = DlgItem_Make(kIterateSheetKind, 0);
  sheet->header.SetAddress(ui);
  const auto control = [sheet](int32_t c, uint32_t kind, int32_t value, int32_t maximum, int32_t minimum) {
    DlgItem& item = Ctl(sheet, c);
    item = DlgItem_Make(kind, 2 | kDlgItemState_Enabled, maximum);
    // Each control keeps its upper limit in extra and its lower limit in spare; the depth commands
    // clamp to these, and IterateUI_Update changes extra as maps come and go.
    item.spare = minimum;
    item.SetWord(static_cast<uint32_t>(value));
  };
  control(kIterCtl_Iterate, kDlgItem_Choice, 0, 1, 0);
  control(kIterCtl_Display, kDlgItem_ButtonGroup, 0, 1, 0);
  control(kIterCtl_Create, kDlgItem_ButtonGroup, 0, 1, 0);
  control(kIterCtl_Tabulate, kDlgItem_Choice, gTabulateChoice, 1, 0);
  control(kIterCtl_Move, kDlgItem_ButtonGroup, 0, 1, 0);
  control(kIterCtl_AddMap, kDlgItem_Choice, 0, 1, 0);
  control(kIterCtl_RemoveMap, kDlgItem_Choice, 0, 1, 0);
  control(kIterCtl_Depth, kDlgItem_Range, 3, static_cast<int32_t>(Iterate_MaxIteratedImages()), 1);
  control(kIterCtl_Prompt, 8, 0, 255, 0);
  // State 2 lacks the enabled bit: the depth comes from the parameter and can't be edited.
  if (ui->depthParameter) Ctl(sheet, kIterCtl_Depth).state = 2;
  SetEnabled(sheet, kIterCtl_Iterate, false);
}

void MarkPotentialPostImages(IterateUI* ui, bool* pointsFound, bool* valuesFound) {
  *pointsFound = *valuesFound = false;
  Porvane_Assert(Role_GetCount(kRole_Iterate) == 0, 1,
                 "MarkPotentialPostImages() called on a sketch with some postImages already marked.");
  // The pre-images start the spread of the mark. They become pickable as images themselves, but
  // the loop below skips them, so they don't count towards pointsFound or valuesFound.
  for (GObj g : ui->preImages) Role_MarkObject(kRole_Iterate, g, kNullMemRef, 0);
  // The mark passes from parent to child in a single walk, so it reaches a whole chain of
  // descendants only where parents come before their children in the sketch's list.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (Role_IsMarked(kRole_Iterate, g)) continue;
    const GObjRecord* rec = GObj_Deref(g);
    const ConstraintRecord& row = Constraint_Row(rec->relation);
    WebShortType count = 0;
    // One marked parent is enough, provided the relation's table links that position. Parents
    // beyond the last tabulated position share its entry: with 4 positions, the parents at index
    // 3, 4 and 5 would all use entry 3.
    const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &count);
    bool held = false;
    for (WebShortType i = 0; i < count && !held; ++i)
      held = row.affectEdges.code[0][std::min<int32_t>(i, kAffectEdgePositions - 1)] != kAffectEdge_NoLink &&
             Role_IsMarked(kRole_Iterate, static_cast<GObj>(cells[i]));
    if (!held) continue;
    Role_MarkObject(kRole_Iterate, g, kNullMemRef, 0);
    // Fetched again after the marking call instead of reusing the earlier pointer. Only visible,
    // defined points count as found, while a value counts in either state.
    rec = GObj_Deref(g);
    if (IsPoint(g) && rec->defined && rec->hidden == 0) *pointsFound = true;
    if (IsValue(g)) *valuesFound = true;
  }
}

// These adapters give the pick service and the dialog plain functions; data is the IterateSheet
// passed to BackTrack_Commence and OS_InvokeDialog.
int32_t BackTrackEligible(GObj gobj, int32_t, void* data) {
  return IterateDlg_Eligible(gobj, static_cast<IterateSheet*>(data));
}
void BackTrackIneligible(GObj gobj, int32_t, void* data) { IterateDlg_Hover(gobj, static_cast<IterateSheet*>(data)); }
int32_t BackTrackChanged(GObj, GObj current, int32_t, void* data) {
  IterateDlg_Hover(current, static_cast<IterateSheet*>(data));
  return 0;
}
void BackTrackChosen(GObj gobj, GObj, int32_t, void* data, int32_t* out) {
  IterateDlg_Chosen(gobj, static_cast<IterateSheet*>(data));
  if (out) *out = 1;
}
int UpdateThunk(void* data) { return IterateUI_Update(static_cast<IterateSheet*>(data)); }

void Redraw(GObj map) {
  // Invalidates the map's children, not the map itself, since they are what appears in the sketch.
  const WebThread children = GObj_Deref(map)->children;
  WebShortType count = 0;
  Web_GetThreadLength(children, &count);
  for (WebShortType i = 0; i < count; ++i) Sketch_InvalidateGObj(static_cast<GObj>(Web_GetCellFromThread(children, i)));
}

void Apply(GObj map, bool recompute, bool redraw) {
  // Repeated changes to one map merge: a depth change and a display change leave one entry with
  // both flags set, and that entry recomputes once.
  if (gBuffering) {
    for (Buffered& b : gBufferedChanges)
      if (b.map == map) {
        b.recompute |= recompute;
        b.redraw |= redraw;
        return;
      }
    gBufferedChanges.push_back(Buffered{map, recompute, redraw});
    return;
  }
  // Recomputing also redraws, so the redraw flag matters only without it. With neither flag set,
  // nothing happens.
  if (recompute)
    GObj_reconstrainAndRedrawGObjAndDescendents(map);
  else if (redraw)
    Redraw(map);
}

// Changes one property; whether the map changed.
bool ChangeMapProperty(GObj map, int32_t property, uint32_t value) {
  Porvane_Assert(map && GObj_Deref(map)->kind == MapKind, 2, "VisiblyChangeMapDepth() called with a non-map.");
  // This check also covers the two buffering requests, so they need a valid map as argument even
  // though buffering applies to all maps.
  if (!map || GObj_Deref(map)->kind != MapKind) return false;
  if (property == kMapProperty_BeginBuffering) {
    if (gBuffering)
      Porvane_Assert(0, 1,
                     "Iterate_ChangeMapProperty(kBeginBufferingChanges_IterateMapProperty) called with buffering active.");
    gBuffering = true;
    return false;
  }
  if (property == kMapProperty_EndBuffering) {
    if (!gBuffering)
      Porvane_Assert(0, 1,
                     "Iterate_ChangeMapProperty(kEndBufferingChanges_IterateMapProperty) called with no buffering active.");
    // Buffering ends and the list is swapped out before the loop; otherwise Apply would queue the
    // changes again instead of carrying them out.
    gBuffering = false;
    std::vector<Buffered> changes;
    changes.swap(gBufferedChanges);
    for (const Buffered& b : changes) Apply(b.map, b.recompute, b.redraw);
    return false;
  }
  // Maps that belong to a script object are left unchanged; the buffering requests above are
  // handled before this test.
  if (GObj_Deref(map)->SObjIndex != kNotAScriptObject) return false;
  MapKindData* m = Map_Data(map);
  switch (property) {
    case kMapProperty_Depth: {
      Porvane_Assert(value >= 1, 2, "Iterate_ChangeMapProperty() requesting depth<1.");
      if (value < 1 || value == m->depth) return false;
      // iterMap_reallocateDepth takes the depth by address, so it gets a local copy.
      uint32_t depth = value;
      iterMap_reallocateDepth(map, &depth);
      Apply(map, true, false);
      return true;
    }
    case kMapProperty_FinalOnly:
      // Compared as truth values, so 5 and 1 are the same request. The images themselves stay as
      // they are, so a redraw is enough.
      if ((value != 0) == (m->finalIterationOnly != 0)) return false;
      m->finalIterationOnly = value ? 1 : 0;
      Apply(map, false, true);
      return true;
    case kMapProperty_Seed: {
      // Zero asks for a fresh seed.
      const uint32_t seed = value ? value : NewSeed();
      m = Map_Data(map);
      if (seed == m->randomSeed) return false;
      m->randomSeed = seed;
      // The seed is stored in any case, but the images depend on it only when the map randomizes
      // and has points on paths; otherwise the recomputation is spared.
      Apply(map, m->randomize && MapHasPointsOnPaths(map), false);
      return true;
    }
    case kMapProperty_Randomize:
      if ((value != 0) == (m->randomize != 0)) return false;
      m->randomize = value ? 1 : 0;
      Apply(map, MapHasPointsOnPaths(map), false);
      return true;
    default:
      Porvane_Assert(0, 1, "Iterate_ChangeMapProperty() called with an unrecognized property.");
      return false;
  }
}

// The maps of the selected iterated images and iterated-values tables, each once.
std::vector<GObj> SelectedMaps() {
  std::vector<GObj> maps;
  if (!gSketch) return maps;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    const GObjRecord* rec = GObj_Deref(g);
    GObj map = kNullMemRef;
    // An iterated image has its map as parent 1, a table as parent 0. Dropping repeats matters:
    // with two images of one map selected, "increase depth" must add 1, not 2.
    if (rec->relation == IterateImage_C) map = GObj_GetParent(g, 1);
    if (rec->relation == IteratedValuesTable_C) map = GObj_GetParent(g, 0);
    if (map && GObj_Deref(map)->kind == MapKind && std::find(maps.begin(), maps.end(), map) == maps.end())
      maps.push_back(map);
  }
  return maps;
}

}  // namespace

// --- The pick service.

int IterateDlg_Eligible(GObj gobj, IterateSheet* sheet) {
  IterateUI* ui = sheet->UI();
  // A candidate must carry the role mark and match the focused pre-image's kind: points map to
  // points and values to values.
  if (!ui->focusEnabled || !gobj || !Role_IsMarked(kRole_Iterate, gobj)) return 0;
  const GObj pre = ui->preImages[ui->focusRow];
  return IsPoint(pre) ? IsPoint(gobj) : IsValue(gobj);
}

void IterateDlg_Chosen(GObj gobj, IterateSheet* sheet) {
  IterateUI* ui = sheet->UI();
  Porvane_Assert(ui->focusEnabled && ui->focusMap >= 1 && ui->focusMap <= ui->mapCount, 2,
                 "IterateDlg_Chosen() called without focus or map.");
  if (!ui->focusEnabled || ui->focusMap < 1 || ui->focusMap > ui->mapCount) return;
  std::vector<GObj>& cells = ui->mappings[ui->focusMap - 1];
  // An object is the image of at most one pre-image per map.
  for (GObj& cell : cells)
    if (cell == gobj) cell = kNullMemRef;
  cells[ui->focusRow] = gobj;
  InvalidateAllCells(ui);
  // The rebuild comes before UpdateEnabling, which reads its results. Moving to the next cell
  // marks the table dirty, so the next IterateUI_Update reports a refresh.
  RebuildSpeculativeConstruction(sheet, 1);
  IterateUI_ExecuteDialogCommand(sheet, kIterCmd_NextCell);
  UpdateEnabling(sheet);
}

void IterateDlg_Hover(GObj gobj, IterateSheet* sheet) {
  IterateUI* ui = sheet->UI();
  const GObj pre = ui->preImages[ui->focusRow];
  if (!gobj)
    SetPrompt(sheet, 0);
  else if (IsPoint(gobj) && IsPoint(pre))
    SetPrompt(sheet, kIteratePrompt_ImagePoints);
  else if (IsValue(gobj) && IsValue(pre))
    SetPrompt(sheet, kIteratePrompt_ImageValues);
  else
    SetPrompt(sheet, ui->promptKind);
}

// --- The dialog's commands and update.

void IterateUI_ExecuteDialogCommand(IterateSheet* sheet, int32_t command) {
  IterateUI* ui = sheet->UI();
  // Set even when the command turns out to do nothing, for instance because its control is
  // disabled.
  ui->tableDirty = 1;
  const int32_t n = ui->preImageCount;
  int32_t low = 1, high = 1;
  OwnColumnRange(ui, &low, &high);
  switch (command) {
    case kIterCmd_AddMap:
      // The command only raises a flag in the control; IterateUI_Update adds or removes the map
      // and clears the flag.
      if (Enabled(sheet, kIterCtl_AddMap)) SetValue(sheet, kIterCtl_AddMap, 1);
      break;
    case kIterCmd_RemoveMap:
      if (Enabled(sheet, kIterCtl_RemoveMap)) SetValue(sheet, kIterCtl_RemoveMap, 1);
      break;
    case kIterCmd_AllImages:
    case kIterCmd_NonPointImages:
      // The difference gives 0 or 1, which relies on the two command numbers being consecutive.
      // The location and orbit commands below work the same way.
      if (Enabled(sheet, kIterCtl_Create)) SetValue(sheet, kIterCtl_Create, command - kIterCmd_AllImages);
      break;
    case kIterCmd_ToggleTabulate:
      SetValue(sheet, kIterCtl_Tabulate, Enabled(sheet, kIterCtl_Tabulate) ? !Value(sheet, kIterCtl_Tabulate) : 0);
      break;
    case kIterCmd_SameLocation:
    case kIterCmd_RandomLocation:
      if (Enabled(sheet, kIterCtl_Move)) {
        // Asking for random locations when they are already on draws a new seed and so a new
        // arrangement; the first request keeps the current seed.
        if (command == kIterCmd_RandomLocation && Value(sheet, kIterCtl_Move) == 1) ui->randomSeed = NewSeed();
        SetValue(sheet, kIterCtl_Move, command - kIterCmd_SameLocation);
      }
      break;
    case kIterCmd_MoreIterations:
    case kIterCmd_FewerIterations:
      if (ui->depthParameter) {
        SetPrompt(sheet, kIteratePrompt_FixedDepth);
        // A rebuild would replace this prompt with the depth prompt, so the next update is told to
        // skip it.
        ui->skipRebuild = 1;
      } else {
        const DlgItem& depth = Ctl(sheet, kIterCtl_Depth);
        const int32_t wanted = Value(sheet, kIterCtl_Depth) + (command == kIterCmd_MoreIterations ? 1 : -1);
        SetValue(sheet, kIterCtl_Depth, std::clamp(wanted, depth.spare, depth.extra));
      }
      break;
    case kIterCmd_FullOrbit:
    case kIterCmd_FinalOnly:
      SetValue(sheet, kIterCtl_Display, command - kIterCmd_FullOrbit);
      break;
    case kIterCmd_PreviousRow:
      ui->focusRow = static_cast<uint16_t>(ui->focusRow == 0 ? n - 1 : ui->focusRow - 1);
      break;
    case kIterCmd_NextRow:
      ui->focusRow = static_cast<uint16_t>(ui->focusRow + 1 >= n ? 0 : ui->focusRow + 1);
      break;
    case kIterCmd_NextMap:
      // Steps wrap within the maps that have their own columns. With 6 maps these are 3 to 6, so
      // the step after 6 leads to 3 and maps 1 and 2 are not reached.
      ui->focusMap = static_cast<uint16_t>(ui->focusMap >= high ? low : ui->focusMap + 1);
      break;
    case kIterCmd_PreviousMap:
      ui->focusMap = static_cast<uint16_t>(ui->focusMap <= low ? high : ui->focusMap - 1);
      break;
    case kIterCmd_NextCell:
      IterateUI_ExecuteDialogCommand(sheet, kIterCmd_NextRow);
      // Wrapping to the first row moves on to the previous map, which is the next column to the
      // right because newer maps stand further left.
      if (ui->focusRow == 0) IterateUI_ExecuteDialogCommand(sheet, kIterCmd_PreviousMap);
      break;
    case kIterCmd_PreviousCell:
      IterateUI_ExecuteDialogCommand(sheet, kIterCmd_PreviousRow);
      if (ui->focusRow == n - 1) IterateUI_ExecuteDialogCommand(sheet, kIterCmd_NextMap);
      break;
    case kIterCmd_ClearCell:
      if (ui->focusEnabled && ui->focusMap >= 1 && ui->focusMap <= ui->mapCount)
        ui->mappings[ui->focusMap - 1][ui->focusRow] = kNullMemRef;
      InvalidateAllCells(ui);
      break;
    default:
      Porvane_Assert(0, 1, "IterateUI_ExecuteDialogCommand() didn't handle that command.");
  }
  SelectFocusPreImage(sheet);
}

int IterateUI_Update(IterateSheet* sheet) {
  IterateUI* ui = sheet->UI();
  // Both flags and tableDirty are read up front, since they are cleared further down and the
  // return value needs them.
  const bool adding = Value(sheet, kIterCtl_AddMap) != 0, removing = Value(sheet, kIterCtl_RemoveMap) != 0;
  const bool refresh = ui->tableDirty || adding || removing;
  if (adding) {
    SetValue(sheet, kIterCtl_AddMap, 0);
    SetPrompt(sheet, kIteratePrompt_Depth);
    // Cells still empty in the existing maps are fixed to their pre-images, so the table then
    // shows them as mapped to themselves.
    for (std::vector<GObj>& cells : ui->mappings)
      for (size_t j = 0; j < cells.size(); ++j)
        if (!cells[j]) cells[j] = ui->preImages[j];
    ui->mappings.emplace_back(ui->preImageCount, kNullMemRef);
    ui->mapCount = static_cast<uint16_t>(ui->mappings.size());
    ui->focusMap = ui->mapCount;
    ui->focusRow = 0;
    // The second map brings a lower depth limit, and the current depth is cut to at most 3: a
    // depth of 6 becomes 3, a depth of 2 stays.
    if (ui->mapCount == 2) {
      if (Enabled(sheet, kIterCtl_Create)) SetValue(sheet, kIterCtl_Create, 1);
      Ctl(sheet, kIterCtl_Depth).extra = static_cast<int32_t>(MAX_MULTIMAP_DEPTH);
      SetValue(sheet, kIterCtl_Depth, std::min(Value(sheet, kIterCtl_Depth), 3));
    }
  }
  if (removing) {
    SetValue(sheet, kIterCtl_RemoveMap, 0);
    if (ui->mapCount > 1) {
      // The focused map is removed, not the newest. With 3 maps and focus on 2, the former map 3
      // becomes map 2 and gets the focus; with focus on 3, it moves to 2.
      const bool wasLast = ui->focusMap == ui->mapCount;
      ui->mappings.erase(ui->mappings.begin() + (ui->focusMap - 1));
      ui->mapCount = static_cast<uint16_t>(ui->mappings.size());
      if (wasLast || ui->focusMap > ui->mapCount) ui->focusMap = ui->mapCount;
      ui->focusRow = 0;
      // Undoes the two-map settings: the single-map limit and creation choice return, but a depth
      // lowered earlier is not raised again.
      if (ui->mapCount == 1) {
        SetValue(sheet, kIterCtl_Create, 0);
        Ctl(sheet, kIterCtl_Depth).extra = static_cast<int32_t>(Iterate_MaxIteratedImages());
      }
    }
    SetPrompt(sheet, 0);
  }
  if (adding || removing) {
    // Two fixed columns plus one per map up to four maps; beyond that, four own columns and the
    // shared one make 7.
    ui->visibleColumns = ui->mapCount > kMaxOwnColumns ? 7 : ui->mapCount + 2;
    InvalidateAllCells(ui);
  }
  if (ui->skipRebuild)
    ui->skipRebuild = 0;
  else
    RebuildSpeculativeConstruction(sheet, 1);
  UpdateEnabling(sheet);
  ui->tableDirty = 0;
  return refresh ? 1 : 0;
}

std::string IterateUI_CellText(const IterateSheet* sheet, int32_t column, int32_t row, int* editable, GObj* object) {
  const IterateUI* ui = sheet->UI();
  // Cleared first, so that cells showing only fixed text report no object.
  if (object) *object = kNullMemRef;
  const auto entry = [](int32_t e, int32_t number = -1) {
    char bytes[256] = {};
    GetOS_StringBytes(kIteratePromptTable, e, bytes);
    std::string text(bytes);
    const size_t at = text.find("<%>");
    // With number 2, the placeholder "<%>" becomes "<T'2'>"; without a number the text stays as it
    // is.
    if (number >= 0 && at != std::string::npos) text.replace(at, 3, "<T'" + std::to_string(number) + "'>");
    return text;
  };
  const auto name = [object](GObj g) {
    if (object) *object = g;
    char16_t buffer[128] = {};
    Label_GetLabelString(g, 0, buffer, 128, 1);
    // Large enough for any label: 127 UTF-16 units need at most 381 bytes in UTF-8.
    char out[512] = {};
    size_t units = 0;
    while (units < 127 && buffer[units]) ++units;
    Porv_UTF16ToUTF8(buffer, units, out, sizeof out);
    return std::string(out);
  };
  const bool collapsed = ui->mapCount > kMaxOwnColumns && column == 7;
  if (editable) *editable = row >= 2 && column >= 3 && !collapsed;
  if (row == 1) {
    if (column == 1) return entry(53);
    if (column == 2) return entry(54);
    if (ui->mapCount == 1) return entry(57);
    // The shared column stands for all but the newest four maps: one map when there are 5, two
    // when there are 6, and then the heading gets the number.
    if (collapsed) return ui->mapCount == 5 ? entry(55) : entry(56, ui->mapCount - 4);
    return entry(58, ui->mapCount - column + 3);
  }
  // Row 1 holds the headings, so row 2 shows pre-image 0.
  const int32_t j = row - 2;
  if (j < 0 || j >= ui->preImageCount) return std::string();
  if (column == 1) return name(ui->preImages[static_cast<size_t>(j)]);
  if (column == 2) return entry(59);
  if (collapsed) return entry(60);
  // The newest map is in column 3. With 3 maps, column 3 gives map 3 and column 5 gives map 1.
  const int32_t map = ui->mapCount - column + 3;
  if (map < 1 || map > ui->mapCount) return std::string();
  const GObj image = ui->mappings[static_cast<size_t>(map - 1)][static_cast<size_t>(j)];
  return image ? name(image) : entry(61);
}

// --- The command.

void UIC_Iterate_actionProc(int32_t argument) {
  if (!gSketch) return;
  IterateUI ui;
  IterateSheet sheet{};
  if (!InitializeUIState(&ui, (argument & kToDepthArgument) != 0)) return;
  FillSheet(&sheet, &ui);
  SetPrompt(&sheet, ui.promptKind);
  UpdateEnabling(&sheet);
  // The lock spans the whole time the role marks are in use; both outcomes below pass through
  // Role_UnmarkAll before it is released.
  Assert_Lock(kIterateRoleLock, "UIC_Iterate_actionProc");
  bool pointsFound = false, valuesFound = false;
  MarkPotentialPostImages(&ui, &pointsFound, &valuesFound);
  bool needPoints = false, needValues = false;
  for (GObj g : ui.preImages) (IsPoint(g) ? needPoints : needValues) = true;
  // The dialog opens only if there is at least one candidate for each kind among the pre-images;
  // otherwise the user gets a message naming what is missing.
  const bool missingPoints = needPoints && !pointsFound, missingValues = needValues && !valuesFound;
  int confirmed = 0;
  if (!missingPoints && !missingValues) {
    // Picking must be active while the dialog runs and end before the marks are removed, because
    // BackTrackEligible tests them.
    BackTrack_Commence(BackTrackEligible, BackTrackIneligible, BackTrackChanged, BackTrackChosen, nullptr, 0, &sheet);
    BackTrack_SetGlimTextComponentEnabling(0);
    confirmed = OS_InvokeDialog(kIterateDialogType, &sheet, UpdateThunk, kIterateHelpTopic, 0);
    BackTrack_Terminate();
  } else {
    SoftError_ReportUserError(missingPoints && missingValues ? kUserError_MissingImages
                              : missingPoints                ? kUserError_MissingImagePoints
                                                             : kUserError_MissingImageValues,
                              0);
  }
  Role_UnmarkAll(kRole_Iterate);
  Assert_Unlock(kIterateRoleLock);
  if (confirmed && ui.speculativeMap) {
    // Builds the construction again with the speculative flag off; this disposes of the preview
    // first. It can fail, so speculativeMap is tested again below.
    RebuildSpeculativeConstruction(&sheet, 0);
    DeselectAll();
    gTabulateChoice = Value(&sheet, kIterCtl_Tabulate);
    if (ui.speculativeMap) {
      const WebThread children = GObj_Deref(ui.speculativeMap)->children;
      WebShortType count = 0;
      Web_GetThreadLength(children, &count);
      for (WebShortType i = 0; i < count; ++i) {
        const GObj child = static_cast<GObj>(Web_GetCellFromThread(children, i));
        const GObjRecord* rec = GObj_Deref(child);
        // The new images become the selection, except tables and anything hidden or undefined.
        if (rec->relation != IteratedValuesTable_C && rec->defined && rec->hidden == 0 && !GObj_IsSelected(child))
          Select(child);
      }
    }
    ui.speculativeMap = kNullMemRef;  // the sketch's now
  } else {
    // Cancelled, or confirmed without a preview: the preview goes and the pre-images are selected
    // again. The depth parameter and objects dropped at the start stay deselected.
    DisposePreview(&ui);
    DeselectAll();
    for (GObj g : ui.preImages)
      if (GObj_Deref(g)->defined && GObj_Deref(g)->hidden == 0) Select(g);
  }
}

// Argument 1 decreases the depth; any other value increases it.
void UIC_ChangeIterationDepth_actionProc(int32_t argument) { Iterate_IncrementIterations(argument == 1 ? 1 : 0); }

// --- Changing maps afterwards.

void Iterate_ChangeMapProperty(GObj map, int32_t property, uint32_t value) { ChangeMapProperty(map, property, value); }

bool Iterate_MapHasPointsOnPaths(GObj map) { return MapHasPointsOnPaths(map); }

int Iterate_ApplyPropertyToAllSelectedMaps(int32_t property, int32_t value) {
  bool changed = false;
  for (GObj map : SelectedMaps()) {
    const MapKindData* m = Map_Data(map);
    if (property == kMapProperty_Depth) {
      // Computed in 64 signed bits so that lowering a depth of 1 gives 0 rather than wrapping. A
      // map that would leave its range is skipped, while the others still change.
      const int64_t depth = int64_t{m->depth} + value;
      // Several maps stop at 20, where the walk over the last level ends.
      const int64_t limit = m->mapCount > 1 ? MAX_MULTIMAP_DEPTH : Iterate_MaxIteratedImages();
      if (depth > 0 && depth <= limit) changed |= ChangeMapProperty(map, property, static_cast<uint32_t>(depth));
    } else if (property == kMapProperty_Seed) {
      // A request to randomize affects only maps with points on paths. If randomizing is on,
      // passing 0 draws a new seed; if it is off, it is switched on with the seed the map already
      // has.
      if (!MapHasPointsOnPaths(map)) continue;
      changed |= m->randomize ? ChangeMapProperty(map, kMapProperty_Seed, 0)
                              : ChangeMapProperty(map, kMapProperty_Randomize, 1);
    } else {
      changed |= ChangeMapProperty(map, property, static_cast<uint32_t>(value));
    }
  }
  return changed ? 1 : 0;
}

void Iterate_IncrementIterations(int decrease) {
  Iterate_ApplyPropertyToAllSelectedMaps(kMapProperty_Depth, decrease ? -1 : 1);
}

int SelectionsContainIncrementableIterations(int32_t increase) {
  for (GObj map : SelectedMaps()) {
    // Other maps, such as those whose depth comes from a parameter, don't count here. One map with
    // room in the wanted direction is enough.
    if (GObj_Deref(map)->relation != IterateMap_C) continue;
    const MapKindData* m = Map_Data(map);
    if (increase) {
      const uint32_t limit = m->mapCount > 1 ? MAX_MULTIMAP_DEPTH : Iterate_MaxIteratedImages();
      if (m->depth < limit) return 1;
    } else if (m->depth > 1) {
      return 1;
    }
  }
  return 0;
}
