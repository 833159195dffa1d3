// The playback engine: match cells, the production of one step, the copy of a given into
// the current sketch, the automatic matching of assumed givens and the helpers that carry
// archives, labels and random positions from script objects to sketch objects.
//
// Script objects are records of another sketch whose threads live in that sketch's web: a
// step reads them with the script's web active (ScriptWebScope) and builds its own threads
// in the current sketch's web. Tool play produces steps on every mouse move, so a step
// allocates nothing but the threads and the object it makes.
#include "scripts/playback.h"

#include <algorithm>
#include <cstring>

#include "algebra/symbolic_algebra.h"
#include "books/prefs.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/text_styles.h"
#include "gobjdefs/generic_kind_methods.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "paths/path_api.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem_refusals.h"
#include "scripts/script.h"
#include "select/selection.h"
#include "sketch/roles.h"

const ConstructableGiven gConstructableGivenTable[kConstructableGivenClasses] = {
    {2, Segment_C},  // 0 paths, straights, segments, distances
    {2, Ray_C},      // 1 rays
    {2, Line_C},     // 2 lines
    {2, Circle_C},   // 3 curves, circles, areas and radii
    {3, Polygon_C},  // 4 polygons
    {0, -1},         // 5 unused
    {0, -1},         // 6 not constructable: matched to an existing object
};

namespace {

constexpr int32_t kPlayErr_Memory = 100;
constexpr int32_t kArchiveErr_CannotSave = 13;
constexpr int32_t kFormulaCapacity = 256;      // a formula's text after "=", with its terminator
constexpr int32_t kFindLabelCapacity = 81;     // the units of a label that finding by label compares
constexpr int32_t kScriptDocumentFormat = 2;   // the current document format
constexpr int32_t kScriptComponent = 2;
constexpr int32_t kUTF16Encoding = 8;
constexpr int32_t kMeasurementValueType = 4;
constexpr uint16_t kNewCell = 0;

PlaybackMatch* Cells(const PlaybackState* state) { return GMem_Ptr<PlaybackMatch>(state->matches); }

bool IsCopyingMode(int32_t mode) { return mode == kGObjSource_RecordingCopy || mode == kGObjSource_Pasting; }

// The cell of a script object: its table position, or -1 when the object is not at that
// position of the play's script (or the position has no cell).
int32_t CellOf(const PlaybackState* state, GObj sobj) {
  const int32_t at = GObj_Deref(sobj)->SObjIndex;
  if (at < 0 || at >= state->numSObjs || at >= state->capacity) return -1;
  if (state->script && Script_GetSObj(state->script, at) != sobj) return -1;
  return at;
}

// The sketch object matched to the given at that entry of givensInfo, or none.
GObj GivenMatch(const PlaybackState* state, int32_t entry) {
  const GivenInfo* givens = Script_GetGivens(state->script);
  if (!givens || entry < 0 || entry >= state->numGivens || !givens[entry].gobj) return kNullMemRef;
  const int32_t cell = CellOf(state, givens[entry].gobj);
  return cell < 0 ? kNullMemRef : Cells(state)[cell].object;
}

ArchiveSpec LiveSide(GObj gobj) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = kIntrinsic_GObj;
  side.info.reference = gobj;
  return side;
}

ArchiveSpec BlockSide(MemRef block, int32_t size) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = size;
  side.data.intrinsicType = kIntrinsic_NGArchive;
  side.info.reference = block;
  return side;
}

ArchiveSpec InternalSide(uint8_t* bytes, int32_t size, const ArchiveVersionInfo& form) {
  return ArchiveSpec_Image(kArchive_Internal, bytes, size, form);
}

ArchiveRequest Request(int32_t op, const ArchiveSpec& source, const ArchiveSpec& destination) {
  return ArchiveRequest_Make(op, source, destination);
}

// Whether an archive result leaves a usable block; other non-zero results are reported.
bool ArchiveResultUsable(int32_t result, const char* warning) {
  if (result == 0) return true;
  if (File_ErrorIsFatal(result) || result == kArchiveErr_CannotSave) return false;
  Porvane_Assert(0, 1, warning);
  return true;
}

// Runs the two passes of a conversion (size, then convert into a new block of that size)
// from the source into a destination the make procedure builds around the block. None when
// memory is refused or a result is unusable.
template <typename MakeDestination>
MemRef ConvertIntoNewBlock(GObjArchiveProc archive, GObj gobj, const ArchiveSpec& source, ArchiveSpec sized,
                           const char* tag, const char* warning, MakeDestination make) {
  sized.size = -1;
  ArchiveRequest measure = Request(kArchiveOp_SizeDest, source, sized);
  if (!ArchiveResultUsable(archive(&measure, gobj), warning) || measure.oDest.size <= 0) return kNullMemRef;
  const int32_t size = measure.oDest.size;
  MemRef block = GMem_NewHandle(static_cast<uint32_t>(size), kGMemFlag_Clear, tag, 0);
  if (!block) return kNullMemRef;
  int32_t result = 0;
  {
    GMem_LockScope lock(block);
    ArchiveRequest convert = Request(kArchiveOp_Convert, source, make(block, size));
    result = archive(&convert, gobj);
  }
  if (ArchiveResultUsable(result, warning)) return block;
  GMem_DisposeHandle(block);
  return kNullMemRef;
}

ArchiveVersionInfo CurrentInternalForm() {
  return ArchiveVersionInfo{kScriptComponent, kUTF16Encoding,
                            Component_GetComponentVersionForDocumentFormat(kScriptDocumentFormat, kScriptComponent, 1),
                            5};
}

// A copy of the thread of the script's web in a new thread of the active web. 1, or 0 when
// memory is refused.
int CopyScriptThread(const Sketch* script, WebThread source, WebThread* copy) {
  *copy = kEmptyThread;
  WebShortType n = 0;
  {
    ScriptWebScope web(script);
    Web_GetThreadLength(source, &n);
  }
  if (n == 0) return 1;
  if (!Web_PreallocateThread(n, n, copy)) return 0;
  WebCell* cells = Web_GetThreadCells(*copy);
  ScriptWebScope web(script);
  std::memcpy(cells, Web_GetThreadCells(source), sizeof(WebCell) * n);
  return 1;
}

// What reading a production's parents tells about the step.
struct StepParents {
  WebThread thread = kEmptyThread;  // the matched objects, in the current web
  bool firstReversed = false;        // the first parent's cell has the reversed flag
  bool directionReversed = false;    // the direction parent's cell has it
};

// The parents of the script object at the cell, each the object of its parent's cell. 0,
// 100, or kScriptErr_Broken for a parent at no earlier position or with an empty cell.
int32_t BuildParents(const PlaybackState* state, GObj sobj, int32_t cell, StepParents* out) {
  const GObjRecord* rec = GObj_Deref(sobj);
  const int16_t directionParent = Constraint_Row(rec->relation).directionParent;
  WebShortType n = 0;
  {
    ScriptWebScope web(state->script);
    Web_GetThreadLength(rec->parents, &n);
  }
  // Documents can hold such an object, so it is refused rather than fatal.
  if (n == 0) {
    Porvane_Assert(0, 0, "Playback_ProduceOneStep() finds zero parents of non-Free_C.");
    return kScriptErr_Broken;
  }
  if (!Web_PreallocateThread(n, n, &out->thread)) return kPlayErr_Memory;
  WebCell* objects = Web_GetThreadCells(out->thread);
  const PlaybackMatch* cells = Cells(state);
  bool broken = false;
  {
    ScriptWebScope web(state->script);
    const WebCell* parents = Web_GetThreadCells(rec->parents);
    for (WebShortType k = 0; k < n && !broken; ++k) {
      const GObj parent = static_cast<GObj>(parents[k]);
      const int32_t at = parent ? GObj_Deref(parent)->SObjIndex : -1;
      // A script read from a document may name a parent that is not built before the step.
      broken = at < 0 || at >= cell || Script_GetSObj(state->script, at) != parent;
      if (!broken && !cells[at].object) {
        Porvane_Assert(0, 0, "Playback_ProduceOneStep() called to build a GObj with an uninstantiated parent!");
        broken = true;
      }
      if (broken) break;
      objects[k] = cells[at].object;
      if (k == 0) out->firstReversed = (cells[at].flags & kMatchFlag_Reversed) != 0;
      if (k == directionParent) out->directionReversed = (cells[at].flags & kMatchFlag_Reversed) != 0;
    }
  }
  if (!broken) return 0;
  Web_DisposeThread(&out->thread);
  return kScriptErr_Broken;
}

// The data thread of the step: a point on a path that is recorded or played takes a position
// of its own (chosen later when playing); anything else copies the script object's data.
int32_t BuildData(const PlaybackState* state, GObj sobj, int32_t mode, GObj firstParent, WebThread* data) {
  *data = kEmptyThread;
  const GObjRecord* rec = GObj_Deref(sobj);
  if (rec->relation == OnPath_C && (mode == kGObjSource_RecordingTool || mode == kGObjSource_PlayingTool)) {
    if (mode == kGObjSource_RecordingTool) return 0;
    const PathKindProcs* row = PathAPI_RowOf(firstParent);
    const WebShortType cells = row ? row->characteristicCells : 0;
    if (cells == 0) return 0;
    if (!Web_PreallocateThread(cells, cells, data)) return kPlayErr_Memory;
    std::memset(Web_GetThreadCells(*data), 0, sizeof(WebCell) * cells);
    return 0;
  }
  return CopyScriptThread(state->script, rec->data, data) ? 0 : kPlayErr_Memory;
}

// Differentiates a played derivative anew from its matched function, replacing the parents
// and the expression of the kind data. Answers whether it did.
int32_t Rederive(MemRef kindData, StepParents* parents, bool* derived) {
  *derived = false;
  const GObj function = static_cast<GObj>(Web_GetCellFromThread(parents->thread, 0));
  if (!Genus_IsA(GObj_Deref(function)->genus, Function_Genus)) {
    Porvane_Assert(0, 0, "Toolplay() finds the derivative of a non-function!");
    return kScriptErr_Broken;
  }
  CalcInfixExpr infix{};
  WebThread derivedParents = kEmptyThread;
  if (SymbolicAlgebra_DifferentiateToInfix(&infix, &derivedParents, function, 0, kNullMemRef) != 0) return 0;
  if (!ExpressionKind_ReplaceArchivedExpression(kindData, &infix)) {
    // The recorded expression stays.
    if (infix.infixTokens) GMem_DisposeHandle(infix.infixTokens);
    Web_DisposeThread(&derivedParents);
    return 0;
  }
  Web_DisposeThread(&parents->thread);
  parents->thread = derivedParents;
  *derived = true;
  return 0;
}

// Copies the script object's geometry into the new object through the kind's geometry
// archiver, by way of the internal form.
int32_t CopyGeometry(GObjArchiveProc archive, GObj sobj, GObj made) {
  ArchiveVersionInfo form{};
  const MemRef block = GetInternalArchiveFromSObj(archive, sobj, &form);
  if (!block) return kPlayErr_Memory;
  int32_t result = 0;
  {
    GMem_LockScope lock(block);
    ArchiveRequest read = Request(kArchiveOp_Convert,
                                  InternalSide(GMem_Ptr<uint8_t>(block), static_cast<int32_t>(GMem_GetHandleSize(block)), form),
                                  LiveSide(made));
    result = archive(&read, made);
  }
  GMem_DisposeHandle(block);
  return result;
}

// Shows the labels a new object takes: a point's by the sketch's preference, another
// object's when its script object showed one, else the parents' of a new measurement.
void ShowProducedLabels(GObj made, GObj sobj) {
  const GObjRecord* rec = GObj_Deref(made);
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  const bool visible = rec->hidden == 0;
  if (Genus_IsA(rec->genus, Point_Genus)) {
    if (prefs->labelNewPoints && visible && !rec->label.shown) Label_ShowLabel(made, 1, nullptr, 1);
    return;
  }
  const GObjFlagProc allowed = GObjKind_Row(rec->kind).labelAllowed;
  if (GObj_Deref(sobj)->label.shown && !rec->label.shown && allowed && allowed(made)) {
    Label_ShowLabel(made, 1, nullptr, 1);
    return;
  }
  const bool measured = Genus_IsA(rec->genus, MultiMeasure_Genus) ||
                        (Genus_IsA(rec->genus, Measure_Genus) && Measure_GetDisplayForm(made) == 0);
  if (prefs->labelMeasuredObjects && visible && measured) Label_ShowThreadLabels(made);
}

// A label formula ("=" and a text with {n} references) of a new object becomes its label.
void ApplyLabelFormula(PlaybackState* state, GObj made) {
  int32_t length = 0;
  const char16_t* text = LabelData_Text(&GObj_Deref(made)->label, &length);
  if (length <= 1 || text[0] != u'=') return;
  char16_t formula[kFormulaCapacity];
  const int32_t units = std::min(length - 1, kFormulaCapacity - 1);
  std::memcpy(formula, text + 1, sizeof(char16_t) * static_cast<size_t>(units));
  formula[units] = 0;
  Playback_ExpandLabelReferences(state, formula, kFormulaCapacity);
  Label_SetUserLabelString(made, formula, 1);
  if (Genus_IsA(GObj_Deref(made)->genus, Measure_Genus)) ResetAppearance_NamedFromLabel(made);
}

// The allocation spec of a placeholder given: a free object of the kind and genus with the
// sketch's default appearance.
GObjAllocSpec PlaceholderSpec(int32_t kind, int32_t genus) {
  GObjAllocSpec spec = GObj_NewObjectAllocSpec(Free_C, kind, genus);
  if (const GObjValueProc colorClass = GObjKind_Row(kind).defaultColorClass) {
    const int32_t slot = colorClass(kNullMemRef);
    if (slot >= 0 && slot < kSketchColorSlots) spec.color = Sketch_GetCurrentPrefs()->colors[slot];
  }
  return spec;
}

}  // namespace

int32_t Genus_GetConstructionClass(int32_t genus) {
  return genus >= 0 && genus < kGenusCount ? gGenusTable[genus].toolMatchClass : kToolMatch_Other;
}

PlaybackSourceScope::PlaybackSourceScope(int32_t source) : previous_(gSketch->newGObjSource) {
  gSketch->newGObjSource = source;
}

PlaybackSourceScope::~PlaybackSourceScope() { gSketch->newGObjSource = previous_; }

namespace {

int AllocateCells(PlaybackState* state, const char* tag) {
  if (state->capacity <= 0) return 1;
  state->matches = GMem_NewHandle(static_cast<uint32_t>(state->capacity) * sizeof(PlaybackMatch), 0, tag, 0);
  if (!state->matches) return 0;
  PlaybackMatch* cells = Cells(state);
  for (int32_t i = 0; i < state->capacity; ++i) cells[i] = PlaybackMatch{kNullMemRef, kNewCell, kMatchOrder_None};
  return 1;
}

}  // namespace

int Playback_InitializeScriptPlay(PlaybackState* state, Sketch* script, int reserve, int derivatives) {
  *state = PlaybackState{};
  WebThread thread = kEmptyThread;
  if (derivatives && !Web_PreallocateThread(2, 0, &thread)) return 0;
  state->script = script;
  state->numGivens = std::max(script->numGivens, 0);
  state->numSObjs = std::max(script->sobjCount, 0);
  state->capacity = state->numSObjs;
  const GivenInfo* givens = Script_GetGivens(script);
  for (int32_t i = 0; reserve && givens && i < state->numGivens; ++i) {
    const int32_t cls = Genus_GetConstructionClass(givens[i].genus);
    if (cls == kToolMatch_Other) continue;
    Porvane_Assert(gConstructableGivenTable[cls].points > 1, 2,
                   "Playback_InitializeScriptPlay():Scriptplay requires at least two point parents for constructable "
                   "givens.");
    state->capacity += gConstructableGivenTable[cls].points;
  }
  if (!AllocateCells(state, "Playback_Initialize():matchGObjs")) {
    Web_DisposeThread(&thread);
    *state = PlaybackState{};
    return 0;
  }
  state->derivatives = thread;
  return 1;
}

int Playback_InitializeNonScriptPlay(PlaybackState* state, int32_t numGivens, int32_t numSObjs, int32_t extraCells) {
  *state = PlaybackState{};
  state->numGivens = numGivens;
  state->numSObjs = numSObjs;
  state->capacity = numSObjs + extraCells;
  if (AllocateCells(state, "Playback_InitializeNonScriptPlay:Matches")) return 1;
  *state = PlaybackState{};
  return 0;
}

void Playback_Dispose(PlaybackState* state, int redifferentiate) {
  if (redifferentiate && state->derivatives) SymbolicAlgebra_RedifferentiateDerivativesInPlace(&state->derivatives, 1);
  if (state->derivatives) Web_DisposeThread(&state->derivatives);
  if (state->matches) GMem_DisposeHandle(state->matches);
  *state = PlaybackState{};
}

PlaybackMatch* Playback_GetMatch(PlaybackState* state, int32_t index) {
  Porvane_Assert(index >= 0 && index < state->capacity, 2, "Playback_GetMatch() called with a cell out of range.");
  return Cells(state) + index;
}

int32_t Playback_ProduceOneStep(PlaybackState* state, GObj sobj, GObj* outObject, int rerandomize) {
  *outObject = kNullMemRef;
  Porvane_Assert(state->script != nullptr, 2, "Playback_ProduceOneStep() called for a play without a script.");
  const int32_t mode = gSketch->newGObjSource;
  const bool copying = IsCopyingMode(mode);
  Porvane_Assert(mode == kGObjSource_RecordingTool || mode == kGObjSource_PlayingTool || copying, 1,
                 "Playback_ProduceOneStep() being called by a client who has not properly targetted our destination's "
                 "gobj source.");
  const int32_t cell = sobj ? CellOf(state, sobj) : -1;
  if (cell < 0) return kScriptErr_Broken;
  const GObjRecord* source = GObj_Deref(sobj);
  GObjAllocSpec spec{source->relation, source->traced,  source->hidden,    source->kind,
                     source->genus,    kLayerOrderUnassigned, source->opacity, source->width,
                     source->stroke,   source->pointStyle, source->styleFlags, source->color};

  StepParents parents;
  WebThread data = kEmptyThread;
  int32_t result = 0;
  if (spec.relation != Free_C) {
    result = BuildParents(state, sobj, cell, &parents);
    if (!result) {
      WebShortType n = 0;
      const WebCell* objects = Web_GetThreadCellsAndLength(parents.thread, &n);
      if (!Constraint_CheckParentUniqueness(spec.relation, objects, n)) result = kPlayErr_ParentsNotDistinct;
    }
    if (!result)
      result = BuildData(state, sobj, mode, static_cast<GObj>(Web_GetCellFromThread(parents.thread, 0)), &data);
  }

  MemRef kindData = kNullMemRef;
  bool derivative = false;
  const GObjArchiveProc kindArchive = GObjKind_Row(spec.kind).NGArchive;
  if (!result && kindArchive) {
    kindData = GetIntrinsicArchiveFromSObj(kindArchive, sobj);
    if (!kindData) result = kPlayErr_Memory;
    if (!result && spec.relation == Derivative_C && !copying) {
      result = Rederive(kindData, &parents, &derivative);
      if (derivative) spec.genus = ApproximateDerivative_Genus;
    }
  }
  if (!result && parents.firstReversed) {
    if (spec.relation == InterLCA_C || spec.relation == InterLCB_C)
      spec.relation = spec.relation == InterLCA_C ? InterLCB_C : InterLCA_C;
    else if (spec.relation == PathMarker_C && kindData)
      PathMarker_ReverseDirection(kindData);
  }
  LabelData label{};
  bool labelled = false;
  if (!result && (GObj_GetAssumedFlag(sobj) || (copying && source->label.state == kLabelState_UserAssigned))) {
    GetLabelDataFromGObj(sobj, &label);
    labelled = true;
  }
  if (result) {
    Web_DisposeThread(&parents.thread);
    Web_DisposeThread(&data);
    if (kindData) GMem_DisposeHandle(kindData);
    return result;
  }

  uint16_t created = 0;
  GObj made = kNullMemRef;
  const uint32_t refusals = GMem_GetRefusalCount();
  {
    int32_t wasLocked = 0;
    if (kindData) GMem_Lock(kindData, &wasLocked);
    made = GObj_CreateWithStyle(&spec, kindData ? GMem_Deref(kindData) : nullptr, parents.thread, data,
                                labelled ? &label : nullptr, &created, mode != kGObjSource_RecordingTool);
    if (kindData) {
      GMem_Unlock(kindData, wasLocked);
      GMem_DisposeHandle(kindData);
    }
  }
  // Without a refused allocation, the object was refused for what the script holds: its
  // kind and genus disagree, or its parents do not fit its relation.
  if (!made) return GMem_GetRefusalCount() != refusals ? kPlayErr_Memory : kScriptErr_Broken;

  // What follows dresses an object made for this step; one found in the sketch keeps its own.
  const bool fresh = created == 0;
  GObjRecord* rec = GObj_Deref(made);
  if (fresh) {
    if (labelled && mode == kGObjSource_PlayingTool) ApplyLabelFormula(state, made);
    rec->arrowSelectable = source->arrowSelectable;
    bool styled = labelled;
    if (copying) {
      rec->textStyle = source->textStyle;
      rec->defined = source->defined;
      styled = true;
      if (const GObjArchiveProc geometry = GObjKind_Row(rec->kind).geomArchive) result = CopyGeometry(geometry, sobj, made);
    }
    if (!result && rec->kind == PictureKind &&
        (source->relation == Free_C ||
         (!Picture_IsTransformImage(source->relation) && source->relation != PictureCroppedByInterior_C)))
      Picture_CopyPictureBetweenGObjs(made, sobj);
    if (!result) ShowProducedLabels(made, sobj);
    if (!result && styled && GObjKind_Row(rec->kind).textType < 6 && !IsCompositeTextRelation(rec->relation))
      GObj_UpdateTextDimensions(made, 0);
    if (!result && derivative && state->derivatives) Web_AddCellToThread(&state->derivatives, made);
    if (result) {
      GObj_dispose(made, 1, 1);
      return result;
    }
  }

  PlaybackMatch& match = Cells(state)[cell];
  match.object = made;
  match.flags = created ? static_cast<uint16_t>(kMatchFlag_Existed | (created & (kMatchFlag_Shown | kMatchFlag_Reversed)))
                        : kNewCell;
  const int16_t directionParent = Constraint_Row(spec.relation).directionParent;
  if (directionParent != kNoDirectionParent) {
    Porvane_Assert(!(created & kConstructFlag_Reversed), 2,
                   "ConstructInstantiableProductions() found a constraint that thought it both produces and inherits "
                   "direction!");
    if (parents.directionReversed) match.flags |= kMatchFlag_Reversed;
  }
  if (fresh && rerandomize && rec->relation == OnPath_C) Playback_RerandomizePointOnPath(made);
  *outObject = made;
  return 0;
}

int32_t Script_DuplicateGivenIntoGlobalSketch(PlaybackState* state, int32_t position, GObj* outObject, int duplicate) {
  *outObject = kNullMemRef;
  Porvane_Assert(position >= 0 && position < state->numGivens, 2,
                 "Script_DuplicateGivenIntoGlobalSketch() called with given out of range.");
  const GObj sobj = Script_GetSObj(state->script, position);
  if (!sobj) return kScriptErr_Broken;
  if (duplicate) {
    // The given is produced as a free object of its own kind for this one step.
    const int32_t relation = GObj_Deref(sobj)->relation;
    GObj_Deref(sobj)->relation = Free_C;
    const int32_t result = Playback_ProduceOneStep(state, sobj, outObject, 0);
    GObj_Deref(sobj)->relation = relation;
    return result;
  }
  const GObjRecord* source = GObj_Deref(sobj);
  const bool value = source->kind == MeasureKind || source->kind == ExpressionKind;
  MemRef archive = kNullMemRef;
  if (value && !Calculation_CreateNewZeroConstantExpressionGObjNGArchive(
                   &archive, source->kind == MeasureKind ? kMeasurementValueType : 0))
    return kPlayErr_Memory;
  // A value given may stand for any value (its genus a general one); its placeholder is a
  // value of the genus an expression carries.
  const int32_t valueGenus = GObj_KindCarriesGenus(ExpressionKind, source->genus) ? source->genus : UniMeasure_Genus;
  const GObjAllocSpec spec = value ? PlaceholderSpec(ExpressionKind, valueGenus) : PlaceholderSpec(PointKind, Point_Genus);
  uint16_t created = 0;
  GObj made = kNullMemRef;
  {
    int32_t wasLocked = 0;
    if (archive) GMem_Lock(archive, &wasLocked);
    made = GObj_CreateWithStyle(&spec, archive ? GMem_Deref(archive) : nullptr, kEmptyThread, kEmptyThread, nullptr,
                                &created, 0);
    if (archive) {
      GMem_Unlock(archive, wasLocked);
      GMem_DisposeHandle(archive);
    }
  }
  if (!made) return kPlayErr_Memory;
  Porvane_Assert(created == 0, 2, "Script_DuplicateGivenIntoGlobalSketch() finds a predefined new point--aiee!");
  GObj_Deref(made)->defined = 0;
  if (source->label.state > 5) {
    char16_t text[kLabelMaxBuiltUnits + 1];
    int32_t length = 0;
    const char16_t* label = LabelData_Text(&source->label, &length);
    length = std::min(length, kLabelMaxBuiltUnits);
    std::memcpy(text, label, sizeof(char16_t) * static_cast<size_t>(length));
    text[length] = 0;
    if (length > 0) Label_SetUserLabelString(made, text, 0);
  }
  *outObject = made;
  return 0;
}

int32_t Playback_FindAndMatchAssumedGivens(PlaybackState* state, int32_t* missing, int stopEarly) {
  int32_t found = 0;
  int32_t lost = 0;
  const GivenInfo* givens = state->script ? Script_GetGivens(state->script) : nullptr;
  bool coordinateSystems = false;
  // The assumed givens lead givensInfo; each pass walks that run.
  for (int pass = 1; pass <= 2 && givens; ++pass) {
    for (int32_t i = 0; i < state->numGivens && givens[i].gobj && GObj_GetAssumedFlag(givens[i].gobj); ++i) {
      const int32_t cell = CellOf(state, givens[i].gobj);
      if (cell < 0 || Cells(state)[cell].object) continue;
      const int32_t genus = givens[i].genus;
      const bool coordinateSystem = genus < kFirstMultiGenus && Genus_IsA(genus, CoordSys_Genus);
      GObj match = kNullMemRef;
      if (pass == 1 && !coordinateSystem) {
        match = Playback_FindGObjByLabel(givens[i].gobj, genus);
      } else if (pass == 1) {
        coordinateSystems = true;
        continue;
      } else if (coordinateSystem) {
        int made = 0;
        match = GetMarkedCoordSys(0, 1, &made, nullptr, nullptr);
      } else {
        continue;
      }
      if (match) {
        Cells(state)[cell].object = match;
        Cells(state)[cell].flags = kMatchFlag_Existed;
        ++found;
      } else {
        ++lost;
      }
    }
    if (pass == 1 && ((stopEarly && lost) || !coordinateSystems)) break;
  }
  if (missing) *missing = lost;
  return found;
}

GObj Playback_FindGObjByLabel(GObj sobj, int32_t genus) {
  const GObjRecord* source = GObj_Deref(sobj);
  if (source->label.state < kLabelState_DefaultPermanent) return kNullMemRef;
  int32_t keyLength = 0;
  const char16_t* key = LabelData_Text(&source->label, &keyLength);
  keyLength = std::min(keyLength, kFindLabelCapacity);
  GObj best = kNullMemRef;
  int32_t bestScore = -1;
  for (GObj g = gSketch->objectListTail; g; g = GObj_Deref(g)->prevInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (!rec->defined || !Genus_IsA(rec->genus, genus) || rec->label.state <= kLabelState_ParentalTemp) continue;
    int32_t length = 0;
    const char16_t* text = LabelData_Text(&rec->label, &length);
    if (length != keyLength || std::memcmp(text, key, sizeof(char16_t) * static_cast<size_t>(length)) != 0) continue;
    const int32_t score = (rec->label.shown ? 2 : 0) + (rec->hidden == 0 ? 1 : 0);
    if (score > bestScore) {
      best = g;
      bestScore = score;
    }
    if (bestScore == 3) break;
  }
  return best;
}

void Playback_SelectProductions(PlaybackState* state) {
  for (int32_t i = state->numGivens; i < state->numSObjs && i < state->capacity; ++i) {
    const GObj made = Cells(state)[i].object;
    if (!made) continue;
    const GObjRecord* rec = GObj_Deref(made);
    if (rec->defined && rec->hidden == 0 && rec->arrowSelectable) Select(made);
  }
}

void Playback_RerandomizePointOnPath(GObj point) {
  if (GObj_Deref(point)->relation != OnPath_C) {
    Porvane_Assert(0, 1, "Playback_RerandomizePointOnPath() called when ioProducedPointOnPath is not onpath!");
    return;
  }
  const GObj path = GObj_GetParent(point, 0);
  const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
  WebCell* data = row ? PathData_CellsOf(point, row->characteristicCells) : nullptr;
  if (!row || !row->setRandomPosition || !data) {
    // A path that gives no random position leaves the point undefined.
    Porvane_Assert(0, 0, "Playback_RerandomizePointOnPath() finds no random position for this path yet.");
    GObj_Deref(point)->defined = 0;
    return;
  }
  DPoint at{};
  row->setRandomPosition(path, 1, &gSketch->header.windowFrame, data, nullptr, &at);
}

MemRef GetInternalArchiveFromSObj(GObjArchiveProc archive, GObj sobj, ArchiveVersionInfo* form) {
  *form = CurrentInternalForm();
  const ArchiveVersionInfo version = *form;
  return ConvertIntoNewBlock(
      archive, sobj, LiveSide(sobj), InternalSide(nullptr, -1, version), "Nuscript:GetInternalArchiveFromSObj()",
      "GetInternalArchiveFromSObj does not propogate errors to callers - it can only return nil or non-nil. This may "
      "incorrectly ignore errors or cause them to be treated as fatal. See code.",
      [&](MemRef block, int32_t size) { return InternalSide(GMem_Ptr<uint8_t>(block), size, version); });
}

MemRef GetIntrinsicArchiveFromSObj(GObjArchiveProc archive, GObj sobj) {
  ArchiveVersionInfo form{};
  const MemRef internal = GetInternalArchiveFromSObj(archive, sobj, &form);
  if (!internal) return kNullMemRef;
  MemRef intrinsic = kNullMemRef;
  {
    GMem_LockScope lock(internal);
    intrinsic = ConvertIntoNewBlock(
        archive, sobj,
        InternalSide(GMem_Ptr<uint8_t>(internal), static_cast<int32_t>(GMem_GetHandleSize(internal)), form),
        BlockSide(kNullMemRef, -1), "ToolPlay:NGArchive:Intrinsic",
        "GetIntrinsicArchiveFromSObj does not propogate errors to callers - it can only return nil or non-nil. This "
        "may incorrectly ignore errors or cause them to be treated as fatal.",
        [](MemRef block, int32_t size) { return BlockSide(block, size); });
  }
  GMem_DisposeHandle(internal);
  return intrinsic;
}

int GetLabelDataFromGObj(GObj gobj, LabelData* label) {
  *label = GObj_Deref(gobj)->label;
  label->labelMFS = kNullMemRef;
  if (label->length <= 0) return 1;
  const size_t units = static_cast<size_t>(label->length);
  auto* block = static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * (units + 1), "GetLabelDataFromGObj() for Playback"));
  if (!block) {
    label->length = 0;
    std::memset(&label->text, 0, sizeof label->text);
    return 0;
  }
  std::memcpy(block, GObj_Deref(gobj)->label.text.block, sizeof(char16_t) * units);
  block[units] = 0;
  label->text.block = block;
  return 1;
}

void Playback_ExpandLabelReferences(PlaybackState* state, char16_t* text, int32_t capacity) {
  if (capacity <= 0) return;
  int32_t length = 0;
  while (length < capacity - 1 && text[length]) ++length;
  text[length] = 0;
  int32_t from = 0;
  for (;;) {
    int32_t open = from;
    while (open < length && text[open] != u'{') ++open;
    int32_t close = open + 1;
    while (close < length && text[close] != u'}') ++close;
    // Without a closing brace after the first opening one there is no reference left.
    if (open >= length || close >= length) return;
    int32_t n = 0;
    for (int32_t i = open + 1; i < close && text[i] >= u'0' && text[i] <= u'9' && n <= state->numSObjs; ++i)
      n = n * 10 + (text[i] - u'0');
    if (n < 1 || n > state->numSObjs) {
      from = open + 1;
      continue;
    }
    const GObj object = n <= state->numGivens ? GivenMatch(state, n - 1)
                                              : (n - 1 < state->capacity ? Cells(state)[n - 1].object : kNullMemRef);
    char16_t label[kLabelMaxBuiltUnits + 1] = u"?";
    int32_t labelLength = 1;
    if (object) labelLength = std::min(Label_GetLabelString(object, kLabelState_DefaultPermanent, label, kLabelMaxBuiltUnits + 1, 1),
                                       kLabelMaxBuiltUnits);
    // The reference gives way to as much of the label as fits, possibly none of it.
    const int32_t span = close - open + 1;
    const int32_t written = std::min(labelLength, capacity - 1 - (length - span));
    std::memmove(text + open + written, text + close + 1, sizeof(char16_t) * static_cast<size_t>(length - close - 1));
    std::memcpy(text + open, label, sizeof(char16_t) * static_cast<size_t>(written));
    length += written - span;
    text[length] = 0;
    from = open + written;
  }
}
