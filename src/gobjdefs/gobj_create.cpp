// Object creation and disposal. GObj_Create is the only way an object comes to exist; the
// threads and the label record handed to it are consumed whatever happens, so a caller
// never frees them after the call. A failure part way (memory, a kind's veto, the undo step)
// takes back everything already done, leaving no block, thread or child link behind.
#include "gobjdefs/gobj_create.h"

#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "gobjutil/predefined.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/obj_cache.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "sketch/traversal_scratch.h"
#include "ui/motion.h"
#include "undo/undo.h"

int16_t gConstrainingForNonDisplayPurposes = 0;
int32_t gGObjsBeingShown = 0;

namespace {

constexpr int32_t kObjectsFamily = 12;
constexpr int32_t kLastPlainGenus = 76;
constexpr float kDefaultMinimumOpacity = 0.1f;

GObj FirstParent(WebThread parents) { return static_cast<GObj>(Web_GetCellFromThread(parents, 0)); }

// Whether a child of these parents would need more cells in a parent's children thread than
// a thread holds (a parent named n times takes n cells).
bool ParentIsFull(WebThread parents) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(parents, &count);
  for (WebShortType i = 0; i < count; ++i) {
    WebShortType children = 0;
    Web_GetThreadLength(GObj_Deref(static_cast<GObj>(cells[i]))->children, &children);
    int32_t named = 0;
    for (WebShortType j = 0; j < count; ++j) named += cells[j] == cells[i] ? 1 : 0;
    if (children + named > kWebMaxThreadLength) return true;
  }
  return false;
}

int32_t ParentGenus(GObj parent) { return GObj_Deref(parent)->genus; }

// The genera each kind's objects carry: a genus fits when it is one of the roots or a
// refinement of one, and is none of the excluded genera nor a refinement of them.
struct KindGenera {
  int32_t roots[4];
  int32_t excluded[3];
};
constexpr int32_t kNoGenusListed = -1;
constexpr KindGenera kKindGenera[kGObjKindCount] = {
    // text: captions and multi-part measurements; a function is an expression
    {{Caption_Genus, MultiMeasure_Genus, kNoGenusListed, kNoGenusListed}, {Function_Genus, kNoGenusListed, kNoGenusListed}},
    {{Point_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    // straight: an axis is its own kind
    {{Line_Genus, Ray_Genus, Segment_Genus, kNoGenusListed}, {Axis_Genus, kNoGenusListed, kNoGenusListed}},
    {{Circle_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{Polygon_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{CircleInt_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    // sampler: loci, envelopes, plots and images of pictures under custom transforms
    {{PointLocus_Genus, Envelope_Genus, FunctionPlot_Genus, CustomTransformedPictureImage_Genus},
     {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    // measurement: a parameter is an expression
    {{UniMeasure_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed},
     {ScalarParameter_Genus, DistanceParameter_Genus, AngleParameter_Genus}},
    {{CoordSys_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{Axis_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{Action_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    // expression: calculations, parameters and functions
    {{UniMeasure_Genus, Function_Genus, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{SimpleArc_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{ArcInterior_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{IterateMap_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{IterateImage_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{ImportedObject_Genus, CustomTransformedPictureImage_Genus, kNoGenusListed, kNoGenusListed},
     {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{Table_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{AngleMarker_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
    {{PathMarker_Genus, kNoGenusListed, kNoGenusListed, kNoGenusListed}, {kNoGenusListed, kNoGenusListed, kNoGenusListed}},
};

// The kind an object of the relation has: the relation's kind column, or for images the
// image kind of the first parent's kind; -1 when an image has no parent to take it from.
int32_t ResultKind(int32_t relation, WebThread parents) {
  const int32_t kind = Constraint_Row(relation).kind;
  if (kind != kKindOfTransformedImage) return kind;
  const GObj first = FirstParent(parents);
  return first ? GObjKind_Row(GObj_Deref(first)->kind).imageKind : -1;
}

int32_t FormattingAbilities(GObj gobj) {
  const GObjValueProc proc = GObjKind_Row(GObj_Deref(gobj)->kind).GetFormattingAbilities;
  return proc ? proc(gobj) : 0;
}

int32_t DefaultColorClass(int32_t kind, GObj gobj) {
  const GObjValueProc proc = GObjKind_Row(kind).defaultColorClass;
  return proc ? proc(gobj) : kNoDefaultColorClass;
}

OS_Color SketchDefaultColor(int32_t colorClass) {
  return colorClass >= 0 && colorClass < kSketchColorSlots ? gSketch->header.prefs.colors[colorClass] : 0;
}

// Resolves the genus codes above the plain genera for a new object.
int32_t ResolveGenus(int32_t genus, int32_t relation, const GObjAllocSpec* spec, WebThread parents, int32_t kind) {
  const GObj first = FirstParent(parents);
  if (genus == kGenusLocusOrEnvelope && first)
    return Genus_IsA(GObj_Deref(first)->genus, Point_Genus) ? PointLocus_Genus : Envelope_Genus;
  if (genus == kGenusOfFirstParentShape && first) {
    int32_t g = GObj_Deref(first)->genus;
    while (g > No_Genus && g < kFirstMultiGenus && (gGenusTable[g].flags & kGenusFlag_ConstructionSpecific))
      g = gGenusTable[g].parent;
    return g;
  }
  if (genus == kGenusFromRequest) {
    if (relation == PictureCroppedByInterior_C && first) return GObj_Deref(first)->genus;
    if (relation != PictureCroppedByInterior_C) return spec->genus;
  }
  if (genus > kLastPlainGenus) {
    const bool unionWhileLoadingScript = genus < kGenusCount && gSketch->newGObjSource == kGObjSource_LoadingScript;
    if (!unionWhileLoadingScript)
      Porvane_AssertFormatted(0, 1, kind, "GObj_Construct called to construct a kind#%li with no valid genus.");
  }
  return genus;
}

// Takes the object out of the children of its first count parents. A parent named twice
// holds the object twice and loses both, so taking the last copy leaves each thread as
// taking the first would; and a page disposed from its newest object finds each child at
// the end of its parents' threads, however many children they have.
void DetachFromFirstParents(GObj gobj, WebShortType count) {
  const WebThread parents = GObj_Deref(gobj)->parents;
  for (WebShortType i = 0; i < count; ++i)
    Web_RemoveLastCellFromThread(GObj_Deref(static_cast<GObj>(Web_GetCellFromThread(parents, i)))->children, gobj);
}

void ReleasePostAllocData(GObjPostAllocInitProc postAlloc, void* data) {
  if (postAlloc) postAlloc(kNullMemRef, data);
}

}  // namespace

GObj GObj_allocate(int32_t kind, const GObjAllocSpec* spec) {
  const uint32_t size = GObjKind_Row(kind).recordSize;
  const GObj gobj = GMem_NewHandle(size < kGObjHeaderBytes ? kGObjHeaderBytes : size, kGMemFlag_Clear,
                                   "GObj_allocate()", 0);
  if (!gobj) return kNullMemRef;
  GObjRecord* rec = GObj_Deref(gobj);
  rec->relation = spec->relation;
  rec->traced = spec->traced;
  rec->hidden = spec->hidden;
  rec->kind = kind;
  rec->layerOrder = spec->layerOrder;
  rec->opacity = spec->opacity;
  rec->width = spec->width;
  rec->stroke = spec->stroke;
  rec->pointStyle = spec->pointStyle;
  rec->styleFlags = spec->styleFlags;
  rec->color = spec->color;
  rec->prevInSketch = rec->nextInSketch = kGObjUnlinked;
  rec->nextSelected = kGObjUnlinked;
  rec->motionLink = kGObjUnlinked;
  rec->prevInLayer = rec->nextInLayer = kGObjUnlinked;
  rec->SObjIndex = kNotAScriptObject;
  rec->arrowSelectable = 1;
  rec->secondBounds = INT_Rect{-20000, -20000, 20000, 20000};
  return gobj;
}

bool GObj_KindCarriesGenus(int32_t kind, int32_t genus) {
  if (kind < 0 || kind >= kGObjKindCount || genus <= No_Genus || genus >= kFirstMultiGenus) return false;
  const KindGenera& row = kKindGenera[kind];
  for (const int32_t excluded : row.excluded)
    if (excluded != kNoGenusListed && Genus_IsA(genus, excluded)) return false;
  for (const int32_t root : row.roots)
    if (root != kNoGenusListed && Genus_IsA(genus, root)) return true;
  return false;
}

bool GObj_CreatingFromOutsideInput() {
  const int32_t source = gSketch ? gSketch->newGObjSource : kGObjSource_Interactive;
  return source == kGObjSource_LoadingSketch || source == kGObjSource_Pasting || source == kGObjSource_PlayingTool;
}

GObj GObj_Create(const GObjAllocSpec* spec, void* postAllocData, WebThread parents, WebThread data,
                 LabelData* label, int addToSketch, int registerUndo, uint16_t* outFlags, int allowPredefined) {
  Porvane_Assert(gSketch != nullptr, 2, "GObj_Create() called with no current sketch.");
  Porvane_Assert(gSketch->newGObjSource != NoNewObjectsAllowed_GObjSource, 2,
                 "GObj_Create() trying to create a GObj when NoNewObjectsAllowed_GObjSource.");
  int32_t relation = spec->relation;
  Porvane_Assert(relation >= 0 && relation < kConstraintCount, 2,
                 "gobjdef:GObj_construct found allocSpec->relation out of range.");
  int32_t kind = relation == Free_C ? spec->kind : ResultKind(relation, parents);
  if (relation == Free_C)
    Porvane_Assert(kind >= 0 && kind < kGObjKindCount, 2, "GObj_construct doesn't know what kind of free gobj to make.");
  const GObjPostAllocInitProc postAlloc = kind >= 0 ? GObjKind_Row(kind).postAllocInit : nullptr;
  *outFlags = 0;

  // What the request still holds; whatever is left at the end is disposed.
  WebThread heldParents = parents;
  WebThread heldData = data;
  LabelData* heldLabel = label;
  GObj result = kNullMemRef;
  bool found = false;

  if (kind < 0) {
    // A document can name an image relation without parents: there is no kind to build.
    Porvane_Assert(0, 1, "GObj_Create() cannot find the kind of an image without a pre-image.");
    ReleasePostAllocData(postAlloc, postAllocData);
  } else {
    // Nothing can be identical to a request without parents (a document may hold one), and
    // the search needs a first parent to look among its children.
    if (allowPredefined && FirstParent(parents)) {
      int reversed = 0;
      result = FindPredefinedGObj(Constraint_Row(relation).searchRule, parents, data, relation, postAllocData,
                                  spec->hidden > 1, &reversed);
      if (result) {
        found = true;
        *outFlags = kConstructFlag_Existing | (reversed ? kConstructFlag_Reversed : 0);
        if (spec->hidden == 0 && GObj_Deref(result)->hidden != 0) {
          *outFlags |= kConstructFlag_Shown;
          GObj_alterVisibility(result, 0, 0);
        }
        ReleasePostAllocData(postAlloc, postAllocData);
      }
    }
    if (!found && ParentIsFull(parents)) {
      // A children thread holds at most 32,767 cells: the object is refused before anything
      // of it is made, and the user is told why.
      SoftError_ReportUserError(kUserError_TooManyDependents, 1);
      ReleasePostAllocData(postAlloc, postAllocData);
    } else if (!found) {
      result = GObj_allocate(kind, spec);
      if (result) {
        heldParents = kEmptyThread;  // attaching consumes the thread whatever happens
        if (!GObj_AttachToParents(result, parents)) {
          GMem_DisposeHandle(result);  // not yet a child of anything, nor in the sketch
          result = kNullMemRef;
        }
      }
      if (!result) {
        ReleasePostAllocData(postAlloc, postAllocData);
      } else {
        GObjRecord* rec = GObj_Deref(result);
        rec->data = data;
        heldData = kEmptyThread;
        const int32_t genus =
            relation == Free_C || relation == Derivative_C ? spec->genus : Constraint_Row(relation).genus;
        if (relation != Free_C && relation != Derivative_C && rec->parents == kEmptyThread) {
          Porvane_Assert(relation == ActionButton_C, 1,
                         "FYI: GObj_Construct() Promoting to free_c a non-free_c GObj with no parents. Is this what "
                         "you want to do? If so, guard assert.");
          rec->relation = relation = Free_C;
        }
        // A thread the relation cannot archive would vanish from every saved copy.
        if (data != kEmptyThread && !Constraint_CarriesDataThread(relation))
          Porvane_AssertFormatted(0, 1, relation, "GObj_Create() gives a data thread to relation %ld, which keeps none.");
        rec->genus = ResolveGenus(genus, relation, spec, rec->parents, kind);
        rec->textStyle = MFS_Style{};
        rec->labelLocation[0] = rec->labelLocation[1] = 0;
        rec->labelSize[0] = rec->labelSize[1] = 0;
        if (GObjKind_Row(kind).textType != kTextType_None) GObj_SetGObjTextStyle(result);
        if (label) {
          rec->label = *label;  // the record's text and tree now belong to the object
          *label = LabelData{};
          heldLabel = nullptr;
        }
        if (postAlloc && !postAlloc(result, postAllocData)) {
          GObj_dispose(result, 0, 1);
          result = kNullMemRef;
        } else if (GObj_CreatingFromOutsideInput() &&
                   (!GObj_KindCarriesGenus(GObj_Deref(result)->kind, GObj_Deref(result)->genus) ||
                    (relation != Free_C &&
                     !Constraint_ParentGeneraFit(relation, GObj_Deref(result)->parents, ParentGenus)))) {
          // Nothing has computed from it yet: it goes before it is in the sketch.
          GObj_dispose(result, 0, 1);
          result = kNullMemRef;
        } else {
          if (!label) Label_ResetToDefault(result, nullptr);
          if (addToSketch) addGObjToSketch(result, kAddAtTail);
          if (gSketch->newGObjSource == kGObjSource_Interactive) {
            const GObjOpacityProc opacity = GObjKind_Row(kind).GetDefaultOpacity;
            GObj_SetOpacity(result, opacity ? opacity(result) : 1.0f);
          }
        }
      }
    }
  }

  Web_DisposeThread(&heldParents);
  Web_DisposeThread(&heldData);
  if (heldLabel) Label_DisposeLabelData(heldLabel);
  if (result && registerUndo) result = GObj_UndoAddConstructionStep(result, addToSketch, *outFlags);
  // Scripts being read or recorded check their parents themselves.
  if (result && gSketch->newGObjSource != kGObjSource_LoadingScript &&
      gSketch->newGObjSource != kGObjSource_RecordingTool)
    Constraint_CheckParentGeneraTemplate(GObj_Deref(result)->relation, GObj_Deref(result)->parents, ParentGenus);
  Porvane_Assert(!(found && result && !allowPredefined), 2,
                 "GObj_Create() returning a predefined object even though it was requested not to.");
  return result;
}

GObjAllocSpec GObj_NewObjectAllocSpec(int32_t relation, int32_t kind, int32_t genus) {
  GObjAllocSpec spec = GObj_PlainAllocSpec(relation, kind, genus);
  spec.width = gPrefs.newObjectStyle[0];
  spec.stroke = gPrefs.newObjectStyle[1];
  spec.pointStyle = gPrefs.newObjectStyle[2];
  return spec;
}

GObj GObj_CreateWithDefaults(int32_t relation, void* postAllocData, WebThread parents, WebThread data,
                             int addToSketch, int registerUndo, int32_t hidden, uint16_t* outFlags) {
  Porvane_Assert(relation >= 0 && relation < kConstraintCount, 2,
                 "gobjdef:GObj_construct found allocSpec->relation out of range.");
  GObjAllocSpec spec =
      GObj_NewObjectAllocSpec(relation, PointKind, relation == Derivative_C ? ApproximateDerivative_Genus : Point_Genus);
  spec.hidden = hidden;
  const int32_t kind = ResultKind(relation, parents);
  if (kind >= 0) {
    if (GObjKind_Row(kind).styleBits & kKindStyle_DefaultThinStroke) {
      spec.stroke = 2;
      spec.width = 1;
    }
    spec.color = SketchDefaultColor(DefaultColorClass(kind, kNullMemRef));
  }

  // A relation may take its appearance from its first or second parent, as far as that
  // parent's kind lets it be formatted.
  const uint32_t flags = Constraint_Row(relation).flags;
  GObj consulted = kNullMemRef;
  if (flags & kConstraintFlag_AppearanceFromFirstParent)
    consulted = FirstParent(parents);
  else if (flags & kConstraintFlag_AppearanceFromSecondParent)
    consulted = static_cast<GObj>(Web_GetCellFromThread(parents, 1));
  bool colorFromParent = false;
  if (consulted) {
    const GObjRecord* parent = GObj_Deref(consulted);
    const int32_t abilities = FormattingAbilities(consulted);
    if (abilities & isColorable_FormatAbility) {
      spec.color = parent->color;
      colorFromParent = true;
    }
    if (abilities & isStrokeAdjustable_FormatAbility) spec.stroke = parent->stroke;
    if (abilities & isWidthAdjustable_FormatAbility) spec.width = parent->width;
    if (abilities & isPointStyleAdjustable_FormatAbility) spec.pointStyle = parent->pointStyle;
  }

  const GObj gobj = GObj_Create(&spec, postAllocData, parents, data, nullptr, addToSketch, registerUndo, outFlags, 1);
  if (!gobj || *outFlags != 0) return gobj;  // an existing object keeps its own appearance

  const int32_t abilities = FormattingAbilities(gobj);
  GObjRecord* rec = GObj_Deref(gobj);
  if (!(abilities & isStrokeAdjustable_FormatAbility)) rec->stroke = 2;
  if (!(abilities & isWidthAdjustable_FormatAbility)) rec->width = 1;
  if (!(abilities & isPointStyleAdjustable_FormatAbility)) rec->pointStyle = 1;
  if ((abilities & isColorable_FormatAbility) && !colorFromParent) {
    const int32_t colorClass = DefaultColorClass(rec->kind, gobj);
    if (colorClass != kNoDefaultColorClass && OS_ColorsEqual(rec->color, spec.color)) {
      if (colorClass == kColorSlot_Interiors && gSketch->header.prefs.randomInteriors)
        GenericInterior_RandomlyRecolorInteriorColorComponent(gSketch);
      rec->color = SketchDefaultColor(colorClass);
    }
  }
  if (consulted && (abilities & isOpacityAdjustable_FormatAbility) &&
      (FormattingAbilities(consulted) & isOpacityAdjustable_FormatAbility))
    rec->opacity = GObj_Deref(consulted)->opacity;
  return gobj;
}

GObj GObj_CreateFromRelation(int32_t relation, void* postAllocData, WebThread parents, WebThread data,
                             int addToSketch, int registerUndo, uint16_t* outFlags) {
  return GObj_CreateWithDefaults(relation, postAllocData, parents, data, addToSketch, registerUndo, 0, outFlags);
}

GObj GObj_CreateWithStyle(const GObjAllocSpec* spec, void* postAllocData, WebThread parents, WebThread data,
                          LabelData* label, uint16_t* outFlags, int allowPredefined) {
  return GObj_Create(spec, postAllocData, parents, data, label, 1, 0, outFlags, allowPredefined);
}

int GObj_AttachToParents(GObj gobj, WebThread parents) {
  GObjRecord* rec = GObj_Deref(gobj);
  WebShortType count = 0;
  Web_GetThreadLength(parents, &count);
  if (count == 0) {
    ++gSketch->topologyCounter;
    Web_DisposeThread(&parents);
    rec->parents = kEmptyThread;
    return 1;
  }
  rec->parents = parents;
  if (GObj_ReattachToParents(gobj)) return 1;
  Web_DisposeThread(&GObj_Deref(gobj)->parents);
  return 0;
}

int GObj_ReattachToParents(GObj gobj) {
  ++gSketch->topologyCounter;
  const WebThread parents = GObj_Deref(gobj)->parents;
  WebShortType count = 0;
  Web_GetThreadLength(parents, &count);
  for (WebShortType i = 0; i < count; ++i) {
    // Appending may move the web, so the parent is read again from its thread each time.
    const GObj parent = static_cast<GObj>(Web_GetCellFromThread(parents, i));
    if (Web_AddCellToThread(&GObj_Deref(parent)->children, gobj)) continue;
    DetachFromFirstParents(gobj, i);
    return 0;
  }
  return 1;
}

void GObj_DetachFromParents(GObj gobj) {
  ++gSketch->topologyCounter;
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &count);
  DetachFromFirstParents(gobj, count);
}

void GObj_dispose(GObj gobj, int removeFromSketch, int disposeThreads) {
  // The selection links through the objects themselves: a freed object left in it would
  // break the list for everything that walks it later.
  if (GObj_IsSelected(gobj)) Deselect(gobj);
  GObjRecord* rec = GObj_Deref(gobj);
  WebShortType children = 0;
  Web_GetThreadLength(rec->children, &children);
  Porvane_Assert(children == 0, 1, "GObj_dispose() called on a GObj with children.");
  if (rec->cacheEntries) ObjCache_DisposeGObjEntries(gobj);
  Label_DisposeGObjLabel(gobj);
  if (rec->isClone)
    Porvane_Assert(!GObj_IsListed(rec) && rec->parents == kEmptyThread, 2,
                   "GObj_dispose() called on a contract-violating clone. See comment.");
  GObj_DetachFromParents(gobj);
  if (removeFromSketch) {
    GObj_removeFromSketch(gobj);
  } else if (!rec->isClone && gSketch->sobjCount <= 0) {
    Motion_ReleaseGObjFromMotion(gobj, 1, 1);
    ActionButton_PrepareForDisposal(gobj);
  }
  Porvane_Assert(rec->motionState == 0, 1, "GObj_dispose() called on someone who is theoretically still in motion.");
  Role_StatusChanged(gobj, 0);
  Listening_Shout(&rec->listeners, GObj_ShoutData(gobj), kGObjMessage_Disposing);
  Listening_StopAllListeners(&rec->listeners);
  if (const GObjProc preDispose = GObjKind_Row(rec->kind).preDispose) preDispose(gobj);
  if (disposeThreads) {
    Web_DisposeThread(&rec->parents);
    Web_DisposeThread(&rec->children);
    if (!rec->isClone) Web_DisposeThread(&rec->data);
  }
  GMem_DisposeHandle(gobj);
}

GObj GObj_alterVisibility(GObj gobj, int32_t hidden, int letUndo) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(hidden != rec->hidden, 2,
                 "GObj_alterVisibility() should only be called to CHANGE visibility. Be careful about maintaining "
                 "numUserHiddenGObjs!");
  const bool listed = GObj_IsListed(rec);
  Porvane_Assert(!letUndo || listed, 2,
                 "GObj_alterVisibillity() can't letUndo visibility operations on GObjs not in the sketch!");
  if (!listed) {
    rec->hidden = hidden;
    return gobj;
  }
  if (gSketchIsFrontmost) UIC_MarkFamilyStale(kObjectsFamily);
  Sketch_InvalidateGObj(gobj);
  const int32_t old = rec->hidden;
  rec->hidden = hidden;
  if (hidden == 1) {
    ++gSketch->numUserHiddenGObjs;
  } else if (hidden == 0) {
    if (old == 1) --gSketch->numUserHiddenGObjs;
    if (rec->SObjIndex == kNotAScriptObject) {
      ++gGObjsBeingShown;
      GObj_constrain(gobj, nullptr, 0);
      --gGObjsBeingShown;
    }
    const GObjFlagProc labelAllowed = GObjKind_Row(rec->kind).labelAllowed;
    if (rec->label.shown && labelAllowed && labelAllowed(gobj)) {
      Label_Constrain(gobj);
      Label_InvalidateLabelRect(gobj);
    }
  }
  Sketch_InvalidateGObj(gobj);
  if (letUndo) GObj_UndoAddVisibilityStep(gobj, hidden == 0);
  ActionButton_ToggleChildShowHideButtons(gobj);
  return gobj;
}

GObj GObj_alterVisibilityIfChanged(GObj gobj, int32_t hidden, int letUndo) {
  return GObj_Deref(gobj)->hidden == hidden ? gobj : GObj_alterVisibility(gobj, hidden, letUndo);
}

void GObj_UndoAddVisibilityStep(GObj gobj, int showing) {
  UndoStepSpec spec{showing ? UndoShownGObjsAtom : UndoHiddenGObjsAtom, 2 * GObj_Deref(gobj)->genus - 2, 0, nullptr};
  Assert_Lock(0, "GObj_UndoAddVisibilityStep()");
  GObj_Deref(gobj)->chainLink = kNullMemRef;
  UndoAddStepFromArgList(&spec, gobj, 0);
  Assert_Unlock(0);
}

GObj GObj_UndoAddConstructionStep(GObj gobj, int addedToSketch, uint16_t flags) {
  if (flags == kConstructFlag_Existing) return gobj;
  const int32_t atomType = (flags & kConstructFlag_Shown) ? UndoShownGObjsAtom : UndoCreatedGObjsAtom;
  UndoStepSpec spec{atomType, 2 * GObj_Deref(gobj)->genus - 2, 0, nullptr};
  uint32_t selected = 0;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) ++selected;
  const int32_t atoms = selected ? 2 : 1;
  const uint32_t bytes = Undo_Checksize(4) + (selected ? Undo_Checksize(4 * selected) : 0);
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, atoms, bytes, &cursor);
  if (!step) {
    // A new object goes again; an existing object that was only shown stays shown.
    if (flags == 0) GObj_dispose(gobj, addedToSketch, 1);
    return kNullMemRef;
  }
  Undo_WriteAtomHeader(&cursor, atomType, 4);
  Undo_WriteGObj(&cursor, gobj);
  if (selected) {
    // The selection list runs newest first; the atom holds the newest last.
    Undo_WriteAtomHeader(&cursor, UndoPriorSelectionAtom, 4 * selected);
    uint32_t i = selected;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) Undo_PutWord(cursor + 4 * --i, g);
    cursor += 4 * selected;
  }
  UndoRegisterAllocatedStep(step, 0);
  return gobj;
}

int GObj_SetOpacity(GObj gobj, float opacity) {
  const float minimum = GObj_GetMinimumOpacity(gobj);
  if (opacity < minimum) opacity = minimum;
  if (opacity > 1.0f) opacity = 1.0f;
  GObjRecord* rec = GObj_Deref(gobj);
  if (opacity == rec->opacity) return 0;
  rec->opacity = opacity;
  Sketch_InvalidateGObj(gobj);
  return 1;
}

float GObj_GetOpacity(GObj gobj) { return GObj_Deref(gobj)->opacity; }

float GObj_GetMinimumOpacity(GObj gobj) {
  // Angle markers with marks may go fully transparent too; their marks come with their kind.
  if ((FormattingAbilities(gobj) & isFrame_FormatAbility) && (GObj_Deref(gobj)->styleFlags & 1)) return 0.0f;
  return kDefaultMinimumOpacity;
}

int GObj_isAnimatable_UTIL(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (Genus_IsA(rec->genus, gObject_Genus) && !Genus_IsA(rec->genus, CustomTransformedPictureImage_Genus)) return 1;
  if (Genus_IsA(rec->genus, ScalarParameter_Genus) || Genus_IsA(rec->genus, DistanceParameter_Genus) ||
      Genus_IsA(rec->genus, AngleParameter_Genus))
    return 1;
  // Pictures answer their own animatable flag, which comes with the picture kind's data.
  if (rec->kind == PictureKind) return 0;
  if (rec->genus == CustomTransformedPictureImage_Genus) {
    const GObj picture = static_cast<GObj>(Web_GetCellFromThread(rec->parents, 1));
    Porvane_Assert(picture && GObj_Deref(picture)->kind == PictureKind, 2,
                   "GObj_isAnimatable_UTIL() not expecting non-picture parents of CTPictures!");
    return 0;
  }
  return 0;
}

namespace {
// The plain recursion, for when no room can be had for the walk's stack.
int HasAncestorRecursively(GObj gobj, GObj candidate) {
  const WebThread parents = GObj_Deref(gobj)->parents;
  WebShortType count = 0;
  Web_GetThreadLength(parents, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj parent = static_cast<GObj>(Web_GetCellFromThread(parents, i));
    if (parent == candidate) return 1;
    if (GObj_Deref(parent)->relation != Free_C && HasAncestorRecursively(parent, candidate)) return 1;
  }
  return 0;
}
}  // namespace

int GObj_HasAncestor(GObj gobj, GObj candidate) {
  // Depth first over parents with a stamp, so an ancestor reached along several paths is
  // searched once; the stack lives in the sketch's traversal scratch.
  uint32_t capacity = 64;
  uint32_t* stack = TraversalScratch_Reserve(capacity);
  if (!stack) return HasAncestorRecursively(gobj, candidate);
  Assert_Lock(1, "GObj_HasAncestor()");
  const uint32_t stamp = Sketch_NextStamp();
  uint32_t depth = 0;
  stack[depth++] = gobj;
  int found = 0;
  while (depth && !found) {
    const WebThread parents = GObj_Deref(stack[--depth])->parents;
    WebShortType count = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(parents, &count);
    for (WebShortType i = 0; i < count; ++i) {
      const GObj parent = static_cast<GObj>(cells[i]);
      if (parent == candidate) {
        found = 1;
        break;
      }
      GObjRecord* p = GObj_Deref(parent);
      if (p->relation == Free_C || p->stamp == stamp) continue;
      p->stamp = stamp;
      if (depth == capacity) {
        stack = TraversalScratch_Reserve(capacity *= 2);
        if (!stack) {
          Assert_Unlock(1);
          return HasAncestorRecursively(gobj, candidate);
        }
      }
      stack[depth++] = parent;
    }
  }
  Assert_Unlock(1);
  return found;
}

int GObj_HasValueDisplayingChild(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(cells[i]);
    const GObjRecord* c = GObj_Deref(child);
    const uint32_t flags = Constraint_Row(c->relation).flags;
    if (c->relation == IterateImage_C && rec->relation == PeggedText_C) return 1;
    if ((flags & kConstraintFlag_ShowsParentValues) && (!c->hidden || GObj_HasValueDisplayingChild(child))) return 1;
    if ((flags & kConstraintFlag_Table) && !(flags & kConstraintFlag_ShowsParentValues)) return 1;
  }
  return 0;
}

int GObj_ShouldUpdateValueDisplay(GObj gobj, int* markStale) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->hidden && gConstrainingForNonDisplayPurposes == 0) return 0;
  if (gConstrainingForNonDisplayPurposes > 1) {
    *markStale = 0;
    return 1;
  }
  if (rec->isClone || !GObj_HasValueDisplayingChild(gobj)) {
    *markStale = 1;
    return 1;
  }
  return 0;
}
