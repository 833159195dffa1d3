// The construction commands.
//
// A program run keeps one parent list (a web thread). A per-object end leaves the first
// matching parent where it stands and moves the later matches to a second thread, so that
// object i is made from a copy of the list with the first match's cell replaced by the i-th
// match: one pass over the selection and one short copy per object, whatever the count.
#include "app/construct_commands.h"

#include <cmath>
#include <cstring>

#include "app/angle_selection.h"
#include "app/color_fade.h"
#include "app/construct_programs.h"
#include "books/prefs.h"
#include "gobjcons/measure_constraints.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_pixels.h"
#include "graphing/graph_ui.h"
#include "calc/value_kinds.h"
#include "labels/label_data.h"
#include "labels/label_placement.h"
#include "labels/label_pool.h"
#include "paths/path_api.h"
#include "paths/path_pair.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/geometry/intersections.h"
#include "porvane/os/os_draw.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "undo/undo.h"

namespace {

using namespace construct;

constexpr uint32_t kProgramOffsetMask = 0x3FFFFFFFu;  // bits 30 and 31 say where the menu was
constexpr int32_t kGeneraFromSelection = -1;
// ValuesFitDomains picks among these three questions by how many objects are to be made and which
// parent varies between them.
constexpr int32_t kOutsideDomainQuestion = 152;
constexpr int32_t kOutsideEveryPathQuestion = 153;
constexpr int32_t kValuesOutsideDomainQuestion = 154;
constexpr int32_t kRectangularPictureQuestion = 424;
constexpr int32_t kCropMissesQuestion = 436;
constexpr int32_t kPictureGeneraIndex = 122;
constexpr int32_t kFunctionMeasureRow = 17;

bool IsKind(GObj g, int32_t kind) { return GObj_Deref(g)->kind == kind; }
bool IsGenus(GObj g, int32_t genus) { return Genus_IsA(GObj_Deref(g)->genus, genus); }

// Whether the relation can be constructed: one without a constraint procedure makes nothing,
// and the log names it.
bool RelationAvailable(int32_t relation) {
  if (Constraint_Row(relation).proc) return true;
  Log_AppendEntry("UIC", Constraint_Row(relation).name, "not available");
  return false;
}

// The labels a new object shows: a measured value's parents' labels under the sketch's
// preference, a point's automatic label.
void ShowNewObjectLabels(GObj made, uint16_t flags) {
  if (flags != 0) return;  // an existing object keeps its labels as they are
  const GObjRecord* rec = GObj_Deref(made);
  if (Sketch_GetCurrentPrefs()->labelMeasuredObjects &&
      (Genus_IsA(rec->genus, UniMeasure_Genus) || Genus_IsA(rec->genus, MultiMeasure_Genus)))
    Label_ShowThreadLabels(made);
  // The label follows the constraint because it is the constraint that settles whether the point
  // is defined where its parents stand now.
  if (rec->kind == PointKind && Sketch_GetCurrentPrefs()->labelNewPoints) {
    // Only a point that exists shows a label; the constructor would compute it next anyway.
    GObj_constrain(made, nullptr, 1);
    Label_AutoShowNewPointLabel(made);
  }
}

// A new thread of the two objects; 0 when memory is refused.
int Pair(GObj a, GObj b, WebThread* out) {
  *out = kEmptyThread;
  if (Web_PreallocateThread(2, 2, out)) {
    WebCell* cells = Web_GetThreadCells(*out);
    cells[0] = a;
    cells[1] = b;
    return 1;
  }
  return 0;
}

// Creates one object of the relation from the thread (consumed), with its labels.
GObj CreateWithLabels(int32_t relation, WebThread parents, WebThread data, uint16_t* flags) {
  const GObj made = GObj_CreateFromRelation(relation, nullptr, parents, data, 1, 0, flags);
  if (made) ShowNewObjectLabels(made, *flags);
  return made;
}

// --- construction programs ---------------------------------------------------------------

struct ProgramRun {
  int32_t relation = Free_C;
  WebThread parents = kEmptyThread;  // the parent list of object 0
  WebThread later = kEmptyThread;    // the matches after the first, in order
  // Nothing in front of the first match is ever removed, so this index is the same in the original
  // selection and in the shortened list.
  int32_t position = -1;             // of the first match in the parent list; -1 for one object
  // One more than the length of the later thread once the matches have been split.
  int32_t count = 1;
};

// The parent list of object i: the list with the first match's cell replaced by match i.
int ObjectParents(const ProgramRun& run, int32_t index, WebThread* out) {
  if (!Web_CopyThread(run.parents, out)) return 0;
  // The later thread starts with the second match, hence index - 1. Object 0 uses the list as it
  // stands, so a run for one object never reads the position of -1.
  if (index > 0) Web_GetThreadCells(*out)[run.position] = Web_GetCellFromThread(run.later, static_cast<WebShortType>(index - 1));
  return 1;
}

// Callback for object index of a program run. Creating an object consumes its parent thread, so
// each call works on a fresh copy and the run's own list stays whole for the next index. A refused
// copy makes no object.
GObj ConstructProgramObject(int32_t index, void* client, uint16_t* flags) {
  const auto* run = static_cast<const ProgramRun*>(client);
  WebThread parents = kEmptyThread;
  if (!ObjectParents(*run, index, &parents)) return kNullMemRef;
  return CreateWithLabels(run->relation, parents, kEmptyThread, flags);
}

// Moves the first parent that passes the test to the front, keeping the others in order.
template <typename Test>
void Promote(WebThread parents, Test matches, int32_t argument) {
  WebShortType n = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(parents, &n);
  for (WebShortType i = 0; i < n; ++i) {
    if (!matches(cells[i])) continue;
    const WebCell found = cells[i];
    // The ranges overlap, so this has to be memmove. With {A, B, C} and a match at C, i is 2: A
    // and B move up one cell and C lands in front, giving {C, A, B}. A match at the front moves
    // nothing.
    std::memmove(cells + 1, cells, i * sizeof(WebCell));
    cells[0] = found;
    return;
  }
  Porvane_AssertFormatted(0, 2, argument, "UIC_ConstructGObjs() promotion search failed for actionArg=%ld");
}

// Leaves the first match in place and moves every later one, in order, to run->later.
template <typename Test>
bool SplitMatches(ProgramRun* run, Test matches, int32_t argument) {
  WebShortType n = 0;
  Web_GetThreadCellsAndLength(run->parents, &n);
  WebShortType matched = 0;
  // Counting comes first so that the later thread can be allocated at its exact length; the second
  // pass then fills it without any growth or failure halfway through the shortened list.
  for (WebShortType i = 0; i < n; ++i)
    if (matches(Web_GetThreadCells(run->parents)[i])) ++matched;
  Porvane_AssertFormatted(matched > 0, 2, argument,
                          "UIC_ConstructGObjs() iteration could not find any iterable gobjs for actionArg=%ld");
  if (matched == 0) return false;
  // A single match needs no later thread. It stays empty, and the loop below never writes to it
  // because the only match is kept in place.
  if (matched > 1 && !Web_PreallocateThread(static_cast<WebShortType>(matched - 1), static_cast<WebShortType>(matched - 1),
                                            &run->later))
    return false;
  WebCell* cells = Web_GetThreadCells(run->parents);
  WebCell* later = Web_GetThreadCells(run->later);
  // The list is compacted in place, which works because kept never runs ahead of i. For points P1,
  // P2, P3 and a line L selected as P1, L, P2, P3, the parents become {P1, L}, later becomes {P2,
  // P3}, position is 0 and count is 3. The objects then get {P1, L}, {P2, L} and {P3, L}.
  WebShortType kept = 0, moved = 0;
  for (WebShortType i = 0; i < n; ++i) {
    const WebCell g = cells[i];
    if (matches(g)) {
      if (run->position < 0) {
        run->position = kept;
      } else {
        later[moved++] = g;
        continue;
      }
    }
    cells[kept++] = g;
  }
  Web_UpdateThreadLength(run->parents, kept);
  run->count = matched;
  return true;
}

// The plottable-domain check of a per-object end: the value at position 0 of each object's
// parent list, the path at position 1. True when the objects are to be made.
bool ValuesFitDomains(const ProgramRun& run) {
  // One value inside its path's domain is enough to go ahead without asking. The question appears
  // only when every pair has failed, and the answer then decides for the whole run. A refused
  // parent copy ends the run without a question.
  for (int32_t i = 0; i < run.count; ++i) {
    WebThread parents = kEmptyThread;
    if (!ObjectParents(run, i, &parents)) return false;
    const GObj value = Web_GetCellFromThread(parents, 0), path = Web_GetCellFromThread(parents, 1);
    Web_DisposeThread(&parents);
    if (PlotValue_IsWithinPathDomain(path, value, 0)) return true;
  }
  // With several objects, position says which parent varies. At 1 it is the path, so one value
  // missed all the paths; otherwise the values vary and all of them missed the one path.
  const int32_t question = run.count == 1      ? kOutsideDomainQuestion
                           : run.position == 1 ? kOutsideEveryPathQuestion
                                               : kValuesOutsideDomainQuestion;
  return SoftError_QueryUserError(question, 0, 1) != 0;
}

// Appends the marked coordinate system of the form, scaled by the first two parents' values
// when asked; false when there is none.
bool AppendCoordSys(WebThread* parents, const int32_t* form, bool scaled) {
  double scales[2] = {0, 0};
  const double* hint1 = nullptr;
  const double* hint2 = nullptr;
  if (scaled) {
    // The scales come from the first two parents, so the program must have brought the values to
    // the front before this operation. If either has no usable value, both hints stay null and the
    // system is requested without scales.
    const GObj a = Web_GetCellFromThread(*parents, 0), b = Web_GetCellFromThread(*parents, 1);
    if (a && b && GetMeasureValue(a, &scales[0]) && GetMeasureValue(b, &scales[1])) {
      // Only the size of a value matters as a scale: values of -3 and 2 give hints of 3 and 2.
      scales[0] = std::fabs(scales[0]);
      scales[1] = std::fabs(scales[1]);
      hint1 = &scales[0];
      hint2 = &scales[1];
    }
  }
  int created = 0;
  // A form is stored as shape, x angular, y angular, while this call takes the two angular flags
  // first and the shape last.
  const GObj system = GetMarkedCoordSysOfForm(form[1], form[2], form[0], 1, &created, hint1, hint2);
  return system && Web_AddCellToThread(parents, system);
}

// Interprets one construction program: a run of operations in the byte table, each followed by its
// operands, starting at the offset held in the argument. The selection, oldest first, is the
// working parent list. Operations reorder, shorten or extend that list until an end operation
// names the relation and says whether one object or one per match is made.
void RunProgram(int32_t argument, const int32_t* form) {
  const uint8_t* table = UIC_ConstructionTable();
  const int32_t size = UIC_ConstructionTableSize();
  // Bits 30 and 31 are dropped before the offset is used, so 0x80000076 and 0x76 start the same
  // program.
  int32_t at = static_cast<int32_t>(static_cast<uint32_t>(argument) & kProgramOffsetMask);
  ProgramRun run;
  WebShortType selected = 0;
  if (!SelectionsToArgList(&selected, &run.parents, 0)) return;
  if (selected == 0) {
    Porvane_Assert(0, 2, "UIC_ConstructGObjs() called with no selections!");
    Web_DisposeThread(&run.parents);
    return;
  }
  // Stays false until an end operation succeeds, so each early break from the loop falls through
  // to the disposal below and makes nothing.
  bool construct = false;
  while (true) {
    Porvane_AssertFormatted(at >= 0 && at < size, 2, argument, "UIC_ConstructGObjs() runs outside its table for actionArg=%ld");
    if (at < 0 || at >= size) break;
    const uint8_t op = table[at];
    // An operand that would lie past the end of the table reads as 0, so fetching never leaves the
    // table even at its last byte.
    const uint8_t a = at + 1 < size ? table[at + 1] : 0, b = at + 2 < size ? table[at + 2] : 0;
    // The position moves on before the operation runs, so that an operation can overwrite it with
    // a jump, as kAngleFromStraights does.
    at += 1 + UIC_ConstructionOperandCount(op);
    // This end makes a single object from the whole remaining list; the run keeps its default
    // count of 1.
    if (op == kRelationEnd) {
      run.relation = a;
      construct = RelationAvailable(run.relation);
      break;
    }
    if (op == kEachOfKind || op == kEachOfGenus || op == kEachOfGenusChecked) {
      // The per-object ends carry two operands: first the kind or genus to iterate over, then the
      // relation. The relation is checked before the split so that an unavailable one leaves the
      // list alone.
      run.relation = b;
      if (!RelationAvailable(run.relation)) break;
      const bool split = op == kEachOfKind ? SplitMatches(&run, [a](GObj g) { return IsKind(g, a); }, argument)
                                           : SplitMatches(&run, [a](GObj g) { return IsGenus(g, a); }, argument);
      // The domain check has to follow the split, because it builds each object's parent list from
      // the position and the later matches.
      construct = split && (op != kEachOfGenusChecked || ValuesFitDomains(run));
      break;
    }
    if (op == kPromoteKind) {
      Promote(run.parents, [a](GObj g) { return IsKind(g, a); }, argument);
    } else if (op == kPromoteGenus) {
      Promote(run.parents, [a](GObj g) { return IsGenus(g, a); }, argument);
    } else if (op == kDeselectGenus) {
      // Objects of the genus leave both the selection and the parent list, and the others close up
      // in their old order. Doing only one of the two would leave the selection and the list in
      // disagreement.
      WebShortType n = 0;
      WebCell* cells = Web_GetThreadCellsAndLength(run.parents, &n);
      WebShortType kept = 0;
      for (WebShortType i = 0; i < n; ++i) {
        if (IsGenus(cells[i], a))
          Deselect(cells[i]);
        else
          cells[kept++] = cells[i];
      }
      Web_UpdateThreadLength(run.parents, kept);
    } else if (op == kAngleFromStraights) {
      // The selection itself changes here, so the old parent list is stale: it is disposed of and
      // read again. The operand is then the table offset where the program continues, a single
      // byte and therefore at most 255.
      if (!UIC_Replace2RayOrSegSelectionWith3PtAngle()) break;
      Web_DisposeThread(&run.parents);
      if (!SelectionsToArgList(&selected, &run.parents, 0)) break;
      at = a;
    } else if (op == kAppendCoordSys || op == kAppendScaledCoordSys) {
      // The system goes to the end of the list, so operations that reorder parents by position
      // have to come earlier in the program if they are meant to leave it last.
      if (!AppendCoordSys(&run.parents, form, op == kAppendScaledCoordSys)) break;
    } else {
      Porvane_AssertFormatted(0, 2, argument, "UIC_ConstructGObjs() finds an unknown operation for actionArg=%ld");
      break;
    }
  }
  // The callback reads the run through a pointer to this stack frame, and its threads are released
  // right after the call.
  if (construct)
    multiObjectConstructor(1, 0, static_cast<uint16_t>(run.count), ConstructProgramObject, GObj_RevertConstructedObject,
                           &run, kGeneraFromSelection);
  Web_DisposeThread(&run.later);
  Web_DisposeThread(&run.parents);
}

// --- constructions of their own ----------------------------------------------------------

// The selection oldest first, as every procedure below reads it; false when it cannot be
// built or is empty.
bool SelectedObjects(WebThread* thread, WebShortType* count) {
  *thread = kEmptyThread;
  *count = 0;
  // On success the caller owns the thread and must dispose of it. An empty selection is disposed
  // of here, so a false result leaves nothing to release.
  if (!SelectionsToArgList(count, thread, 0)) return false;
  if (*count > 0) return true;
  Web_DisposeThread(thread);
  return false;
}

GObj Selected(WebThread thread, int32_t index) {
  return static_cast<GObj>(Web_GetCellFromThread(thread, static_cast<WebShortType>(index)));
}

struct Straights {
  int32_t relation;
  WebThread points;
  int32_t count;
};

// Joins point index to the next one, and the last back to the first. Three points give the pairs
// 0-1, 1-2 and 2-0, in selection order, which matters for relations where the first parent plays a
// different part from the second.
GObj ConstructStraight(int32_t index, void* client, uint16_t* flags) {
  const auto* s = static_cast<const Straights*>(client);
  WebThread parents = kEmptyThread;
  if (!Pair(Selected(s->points, index), Selected(s->points, (index + 1) % s->count), &parents)) return kNullMemRef;
  return CreateWithLabels(s->relation, parents, kEmptyThread, flags);
}

// The parents in the order the relations expect, with the relation of the plus side in cell 0 and
// of the minus side in cell 1. When count is 1, only cell 0 is read, so the wanted relation must
// have been moved there.
struct QuadIntersections {
  GObj first, second;
  int32_t relations[2];
  int32_t count;
};

GObj ConstructQuadIntersection(int32_t index, void* client, uint16_t* flags) {
  const auto* q = static_cast<const QuadIntersections*>(client);
  WebThread parents = kEmptyThread;
  if (!Pair(q->first, q->second, &parents)) return kNullMemRef;
  return CreateWithLabels(q->relations[index], parents, kEmptyThread, flags);
}

bool IsStraightLike(GObj g) { return IsKind(g, StraightKind) || IsKind(g, AxisKind); }
bool IsRoundPath(GObj g) { return IsKind(g, CircleKind) || IsKind(g, ArcKind); }

// Whether the side of the intersection exists now.
bool MeetsOnSide(GObj first, GObj second, int32_t side) {
  DPoint at{};
  // The straight or axis has to be the first argument, as UIC_ConstructQuadIntersections arranges
  // it. A straight whose geometry cannot be read counts as not meeting.
  if (IsStraightLike(first)) {
    StraightGeom geom{};
    int32_t genus = 0;
    if (!GetStraightGeomStruct_UTIL(first, &geom, &genus, nullptr)) return false;
    double params[2] = {0, 0};
    return Geom_IntersectStraightCircle_UTIL(&geom, genus, second, side, &at, params) != 0;
  }
  return Geom_IntersectCircleCircle_UTIL(first, second, side, &at) != 0;
}

// The window rectangle is borrowed from the sketch and is null when its frame could not be brought
// up to date.
struct PointsOnPaths {
  WebThread paths;
  const INT_Rect* window;
};

// A point on the path where the path's kind proposes one, inside the window when known.
GObj ConstructPointOnPath(int32_t index, void* client, uint16_t* flags) {
  const auto* c = static_cast<const PointsOnPaths*>(client);
  const GObj path = Selected(c->paths, index);
  const PathKindProcs* row = PathAPI_RowOf(path);
  Porvane_Assert(row != nullptr, 2, "constructPtOnObjects_callback invoked with a non-path parent!");
  if (!row) return kNullMemRef;
  WebThread parents = kEmptyThread, data = kEmptyThread;
  const WebShortType cells = row->characteristicCells;
  if (!Web_AddCellToThread(&parents, path) || (cells > 0 && !Web_PreallocateThread(cells, cells, &data))) {
    Web_DisposeThread(&parents);
    Web_DisposeThread(&data);
    return kNullMemRef;
  }
  WebCell* at = Web_GetThreadCells(data);
  // Each cell starts at 0, so the data is defined even for a path kind that has neither of the two
  // procedures below.
  for (WebShortType i = 0; i < cells; ++i) at[i] = 0;
  if (row->setRandomPosition) {
    double t = 0;
    DPoint point{};
    // Only the characteristic cells are kept, since they are what the new point stores; the
    // parameter and the position are discarded.
    row->setRandomPosition(path, 1, c->window, at, &t, &point);
  } else if (row->getCharacteristicFromParameter) {
    // A kind that proposes no position starts its point at the path's start.
    row->getCharacteristicFromParameter(path, 0.0, at);
  }
  return CreateWithLabels(OnPath_C, parents, data, flags);
}

// One object per selected object with the coordinate system as second parent; the relation
// is chosen per object.
struct WithCoordSys {
  WebThread objects;
  GObj system;
  int32_t (*relationOf)(int32_t index, GObj object, int32_t argument);
  int32_t perObject;  // objects made for each selected one
  int32_t argument;
};

// Several objects can come from one selected object, so the index is divided to find the source.
// With two per object, indices 0 and 1 use the first selected object and 2 and 3 the second. A
// negative relation from relationOf makes nothing for that index.
GObj ConstructWithCoordSys(int32_t index, void* client, uint16_t* flags) {
  const auto* c = static_cast<const WithCoordSys*>(client);
  const GObj object = Selected(c->objects, index / c->perObject);
  const int32_t relation = c->relationOf(index, object, c->argument);
  if (relation < 0) return kNullMemRef;
  WebThread parents = kEmptyThread;
  if (!Pair(object, c->system, &parents)) return kNullMemRef;
  return CreateWithLabels(relation, parents, kEmptyThread, flags);
}

// Lines get the linear equation and circles the quadratic one, so a mixed selection is handled in
// one run.
int32_t EquationRelation(int32_t, GObj object, int32_t) {
  if (IsGenus(object, Line_Genus)) return LinearEquationM_C;
  if (IsGenus(object, Circle_Genus)) return QuadraticEquationM_C;
  Porvane_Assert(0, 2, "constructEquations_callback found a selection which was not a circle or line.");
  return -1;
}

int32_t ComponentRelation(int32_t index, GObj object, int32_t argument) {
  if (!IsKind(object, PointKind)) {
    Porvane_Assert(0, 2, "constructXandY_callback found a selection which was not a point.");
    return -1;
  }
  // Bit 0 of the argument selects polar components. An even index makes the first component and an
  // odd one the second, so for the third point, indices 4 and 5 give abscissa and ordinate, or
  // distance and direction when polar.
  const bool polar = (argument & 1) != 0;
  if (index % 2 == 0) return polar ? PolarDistanceM_C : AbscissaM_C;
  return polar ? PolarDirectionM_C : OrdinateM_C;
}

// Runs the per-object construction over the selection with the marked coordinate system.
void ConstructWithMarkedCoordSys(int32_t (*relationOf)(int32_t, GObj, int32_t), int32_t perObject, int32_t argument) {
  WithCoordSys c{kEmptyThread, kNullMemRef, relationOf, perObject, argument};
  WebShortType count = 0;
  if (!SelectedObjects(&c.objects, &count)) return;
  int created = 0;
  // The system is fetched once, before any object is made, so that all the new objects share it as
  // their second parent.
  c.system = GetMarkedCoordSys(kConstructDefaultForm[0], 1, &created, nullptr, nullptr);
  const int32_t total = count * perObject;
  // The total is checked after multiplying, because it is the number of objects, not of selected
  // ones, that has to fit the 16-bit count. Above the limit nothing is made.
  if (c.system && total <= kWebMaxThreadLength)
    multiObjectConstructor(1, 0, static_cast<uint16_t>(total), ConstructWithCoordSys, GObj_RevertConstructedObject, &c,
                           kGeneraFromSelection);
  Web_DisposeThread(&c.objects);
}

// The measured path is not selected by the user: it is the first parent of the point, which holds
// only for points made by OnPath_C. That is why a point of another relation is turned away before
// its parents are read.
GObj ConstructValueOfPointOnPath(int32_t index, void* client, uint16_t* flags) {
  const GObj point = Selected(*static_cast<const WebThread*>(client), index);
  Porvane_Assert(GObj_Deref(point)->relation == OnPath_C, 2,
                 "valueOfPointsOnPaths_callback found a selection which was not OnPath_C. Is it really "
                 "PointOnPath_Genus?.");
  if (GObj_Deref(point)->relation != OnPath_C) return kNullMemRef;
  WebThread parents = kEmptyThread;
  if (!Pair(point, GObj_GetParent(point, 0), &parents)) return kNullMemRef;
  const GObj made = GObj_CreateFromRelation(ValueOfPointOnPathM_C, nullptr, parents, kEmptyThread, 1, 0, flags);
  // Nonzero flags mean that an existing object was returned, and its labels are left alone. A new
  // value is constrained before the labels of its parents are shown.
  if (made && *flags == 0 && Sketch_GetCurrentPrefs()->labelMeasuredObjects) {
    GObj_constrain(made, nullptr, 1);
    Label_ShowThreadLabels(made);
  }
  return made;
}

struct StitchIntersections {
  GObj first, second;
};

// The index itself is stored as the object's data cell, which is the only thing that tells one
// intersection of the same two paths from another.
GObj ConstructStitchIntersection(int32_t index, void* client, uint16_t* flags) {
  const auto* s = static_cast<const StitchIntersections*>(client);
  WebThread parents = kEmptyThread, data = kEmptyThread;
  if (!Pair(s->first, s->second, &parents) || !Web_AddCellToThread(&data, static_cast<WebCell>(index))) {
    Web_DisposeThread(&parents);
    return kNullMemRef;
  }
  return CreateWithLabels(InterApproxPathStitchedPath_C, parents, data, flags);
}

// The one selected object of the kind, and the other.
bool SplitPair(WebThread objects, int32_t kind, GObj* ofKind, GObj* other) {
  // Reads cells 0 and 1, so the caller must have checked that two objects are selected.
  const GObj a = Selected(objects, 0), b = Selected(objects, 1);
  if (IsKind(a, kind)) {
    *ofKind = a;
    *other = b;
    return true;
  }
  if (IsKind(b, kind)) {
    *ofKind = b;
    *other = a;
    return true;
  }
  return false;
}

}  // namespace

// --- the commands ------------------------------------------------------------------------

int GetMeasureValue(GObj measure, double* value) {
  const bool measured = measure && Value_IsValueKind(measure) && Genus_IsA(GObj_Deref(measure)->genus, UniMeasure_Genus);
  Porvane_Assert(measured, 2, "GetMeasureValue() finds a non-unimeasure.");
  if (!measured || !GObj_Deref(measure)->defined) return 0;
  // The result goes through a local, so the caller's variable is written only on success. An
  // undefined measure or an infinite value returns 0 and leaves it untouched.
  double v = 0;
  if (!Value_GetValue(measure, &v) || std::isinf(v)) return 0;
  *value = v;
  return 1;
}

void UIC_ConstructGObjs(int32_t argument, const int32_t* form) {
  if (!gSketch) return;
  RunProgram(argument, form ? form : kConstructDefaultForm);
}

void UIC_ConstructFunctionPlots(int32_t shape, int32_t xAngular, int32_t yAngular) {
  // A byte offset into the construction table, so it has to change whenever operations are
  // inserted or removed in front of that program.
  constexpr int32_t kPlotFunctionsProgram = 0x76;
  const int32_t form[3] = {shape, xAngular, yAngular};
  UIC_ConstructGObjs(kPlotFunctionsProgram, form);
}

// Here the argument is the relation itself, not a program offset, and it is used for each of the
// new objects.
void UIC_ConstructStraights_actionProc(int32_t argument) {
  if (!gSketch) return;
  Straights s{argument, kEmptyThread, 0};
  WebShortType count = 0;
  if (!SelectedObjects(&s.points, &count)) return;
  s.count = count;
  Porvane_Assert(count >= 2, 2, "UIC_ConstructStraights_actionProc() needs two points at least.");
  // Two points make one object, since going round would add the same pair again in reverse. From
  // three points on, there are as many objects as points, and the figure closes.
  if (count >= 2 && RelationAvailable(argument))
    multiObjectConstructor(1, 0, count == 2 ? 1 : count, ConstructStraight, GObj_RevertConstructedObject, &s,
                           kGeneraFromSelection);
  Web_DisposeThread(&s.points);
}

// Makes the intersections of a round path with a straight, an axis or another round path. The
// parents are first put in the order the relations need, then both sides are tested at the current
// positions to decide whether one or two points are made.
void UIC_ConstructQuadIntersections(int32_t) {
  if (!gSketch) return;
  WebThread objects = kEmptyThread;
  WebShortType count = 0;
  if (!SelectedObjects(&objects, &count)) return;
  // Both handles are copied out before the thread goes, so the returns below have nothing to
  // release.
  const GObj a = Selected(objects, 0), b = count > 1 ? Selected(objects, 1) : kNullMemRef;
  Web_DisposeThread(&objects);
  QuadIntersections q{kNullMemRef, kNullMemRef, {0, 0}, 0};
  if (a && IsStraightLike(a)) {
    q = {a, b, {InterLCA_C, InterLCB_C}, 0};
  } else if (b && IsStraightLike(b)) {
    q = {b, a, {InterLCA_C, InterLCB_C}, 0};
  } else {
    Porvane_Assert(a && IsRoundPath(a), 2, "UIC_ConstructQuadIntersections doesn't have a circle to intersect.");
    if (!a || !IsRoundPath(a)) return;
    // With two round paths the one selected first is the second parent.
    q = {b, a, {InterCCA_C, InterCCB_C}, 0};
  }
  // This catches a lone selected object in either order, where one of the two is null, as well as
  // two straights, where the second is not round.
  if (!q.second || !IsRoundPath(q.second) || !q.first) {
    Porvane_AssertFormatted(0, 2, q.second ? GObj_Deref(q.second)->kind : -1,
                            "UIC_ConstructQuadIntersections has received kind#%ld as its second argument.");
    return;
  }
  const bool plus = MeetsOnSide(q.first, q.second, 1), minus = MeetsOnSide(q.first, q.second, -1);
  // Equal results mean that both sides exist or that neither does, and in both cases the two
  // points are made. Only when exactly one side exists is a single point made.
  if (plus == minus) {
    q.count = 2;
  } else {
    q.count = 1;
    // The callback looks up its relation by index, and the single object has index 0, so the minus
    // relation moves to the front.
    if (minus) q.relations[0] = q.relations[1];
  }
  // With one object, both tests look at cell 0; with two, they cover both relations.
  if (RelationAvailable(q.relations[0]) && RelationAvailable(q.relations[q.count - 1]))
    multiObjectConstructor(1, 0, static_cast<uint16_t>(q.count), ConstructQuadIntersection, GObj_RevertConstructedObject,
                           &q, kGeneraFromSelection);
}

void UIC_ConstructPointsOnObjects_actionProc(int32_t) {
  if (!gSketch) return;
  PointsOnPaths c{kEmptyThread, nullptr};
  WebShortType count = 0;
  if (!SelectedObjects(&c.paths, &count)) return;
  if (OS_Draw_SyncSketchWindowRect(gSketch)) c.window = &gSketch->header.windowFrame;
  multiObjectConstructor(1, 0, count, ConstructPointOnPath, GObj_RevertConstructedObject, &c, kGeneraFromSelection);
  Web_DisposeThread(&c.paths);
}

void UIC_ConstructEquations_actionProc(int32_t) {
  if (!gSketch) return;
  ConstructWithMarkedCoordSys(EquationRelation, 1, 0);
}

void UIC_ConstructCoordinateComponentsSeparately_actionProc(int32_t argument) {
  if (!gSketch) return;
  // The menu bits are masked off so that only the program's own argument, whose bit 0 means polar,
  // reaches ComponentRelation.
  ConstructWithMarkedCoordSys(ComponentRelation, 2, static_cast<int32_t>(static_cast<uint32_t>(argument) & kProgramOffsetMask));
}

void UIC_ConstructValuesOfPointsOnPaths_actionProc(int32_t) {
  if (!gSketch) return;
  WebThread points = kEmptyThread;
  WebShortType count = 0;
  if (!SelectedObjects(&points, &count)) return;
  multiObjectConstructor(1, 0, count, ConstructValueOfPointOnPath, GObj_RevertConstructedObject, &points,
                         kGeneraFromSelection);
  Web_DisposeThread(&points);
}

void UIC_ConstructAllStitchIntersections_actionProc(int32_t) {
  if (!gSketch) return;
  WebThread objects = kEmptyThread;
  WebShortType count = 0;
  if (!SelectedObjects(&objects, &count)) return;
  StitchIntersections s{Selected(objects, 0), count > 1 ? Selected(objects, 1) : kNullMemRef};
  Web_DisposeThread(&objects);
  Porvane_Assert(count == 2, 2, "UIC_ConstructAllStitchIntersections_actionProc() needs two paths.");
  // The check takes both handles by address and may exchange them, so the count and the callback
  // below must use the ordered pair.
  if (count != 2 || !PathPair_OrderAndCheckIntersectable(&s.first, &s.second)) return;
  // The count reflects the paths as they stand at this moment; one object is made for each index
  // from 0 to n - 1, and paths that do not meet give none.
  const int32_t n = Path_GetNumCurrentStitchIntersections(s.first, s.second);
  if (n > 0 && n <= kWebMaxThreadLength)
    multiObjectConstructor(1, 0, static_cast<uint16_t>(n), ConstructStitchIntersection, GObj_RevertConstructedObject, &s,
                           kGeneraFromSelection);
}

// Crops a picture by a polygon and, unless bit 0 of the argument is set, fades out and hides the
// source picture. The creation and the hiding then go into a single undo step, which is why this
// command writes its own step and registers it only at the end.
void UIC_ConstructCroppedPicture_actionProc(int32_t argument) {
  if (!gSketch) return;
  WebThread objects = kEmptyThread;
  WebShortType count = 0;
  if (!SelectedObjects(&objects, &count)) return;
  GObj picture = kNullMemRef, polygon = kNullMemRef;
  const bool paired = count == 2 && SplitPair(objects, PictureKind, &picture, &polygon);
  Web_DisposeThread(&objects);
  Porvane_Assert(paired, 2, "UIC_ConstructCroppedPicture_actionProc() needs a picture and a polygon.");
  if (!paired || !RelationAvailable(PictureCroppedByInterior_C)) return;

  bool hideSource = (argument & 1) == 0;
  if (hideSource) {
    const GObjRecord* p = GObj_Deref(picture);
    const GObjRecord* q = GObj_Deref(polygon);
    // Only the bounding rectangles are compared, and only when both objects are defined, so shapes
    // whose rectangles overlap without touching are cropped without a question.
    const bool meet = p->defined && q->defined && RectsIntersect_UTIL(&p->bounds, &q->bounds);
    if (!meet) {
      if (!SoftError_QueryUserError(kCropMissesQuestion, 0, 1)) return;
      // After a yes the crop is still made, but the source stays visible, so the user is not left
      // with neither picture in sight.
      hideSource = false;
    }
  }
  WebThread parents = kEmptyThread;
  if (!Pair(picture, polygon, &parents)) return;
  uint16_t flags = 0;
  const GObj cropped = GObj_CreateFromRelation(PictureCroppedByInterior_C, nullptr, parents, kEmptyThread, 1,
                                               hideSource ? 0 : 1, &flags);
  if (!cropped) return;
  // The new object has to be constrained before its hidden and defined fields are read below,
  // since they decide between the plain ending and the fade.
  GObj_constrain(cropped, nullptr, 1);
  const bool visible = GObj_Deref(cropped)->hidden == 0;
  if (!hideSource || flags != 0 || !visible) {
    // The step was left for the fade below; a new object that needs no fade still gets its own.
    if (hideSource && flags == 0 && !GObj_UndoAddConstructionStep(cropped, 1, flags)) return;
    DeselectAll();
    if (GObj_Deref(cropped)->defined) Select(cropped);
    return;
  }

  UndoStepSpec spec{UndoCreatedGObjsAtom, kPictureGeneraIndex, 0, nullptr};
  uint8_t* cursor = nullptr;
  // Room for two atoms, each with a chain of one object: the created crop and the hidden source.
  const MemRef step = UndoAllocateStep(&spec, 2, 2 * Undo_Checksize(4), &cursor);
  if (step) {
    Assert_Lock(0, "UIC_ConstructCroppedPicture_actionProc");
    // Atoms are written from a chain through chainLink. Clearing the link first keeps each chain
    // to its one object; a leftover link would pull unrelated objects into the step.
    GObj_Deref(cropped)->chainLink = kNullMemRef;
    Undo_WriteGObjChainAtom(&cursor, 1, cropped, UndoCreatedGObjsAtom);
    GObj_Deref(picture)->chainLink = kNullMemRef;
    Undo_WriteGObjChainAtom(&cursor, 1, picture, UndoHiddenGObjsAtom);
    Assert_Unlock(0);
  } else if (!GObj_UndoAddConstructionStep(cropped, 1, flags)) {
    return;
  }
  DeselectAll();
  Select(cropped);
  // The fade runs idle work, which takes the chain lock itself: the one-object chain is
  // handed over unlocked.
  GObj_Deref(picture)->chainLink = kNullMemRef;
  Color_FadeGObjs(picture, kFade_SlowOut, 0);
  // The picture is hidden only after the fade, as it has to be drawn while it disappears. The test
  // skips the change if the picture is already hidden by then.
  if (GObj_Deref(picture)->hidden == 0) GObj_alterVisibility(picture, 1, 0);
  // Registered last, when the crop exists and the source is hidden, so the step matches the state
  // of the sketch.
  if (step) UndoRegisterAllocatedStep(step, 0);
}

void UIC_NewDataFunction_actionProc(int32_t) {
  if (!gSketch) return;
  WebThread objects = kEmptyThread;
  WebShortType count = 0;
  if (!SelectedObjects(&objects, &count)) return;
  const GObj picture = Selected(objects, 0);
  Web_DisposeThread(&objects);
  const bool single = count == 1 && IsKind(picture, PictureKind);
  Porvane_Assert(single, 2, "UIC_NewDataDefinedFunction_actionProc() can't find a picture.");
  if (!single || !RelationAvailable(PictureFunction_C)) return;

  // A picture that fills its whole rectangle has only its top edge for a height.
  int32_t opaque = 0, transparent = 0;
  // A picture without pixel data leaves both values at 0, and so raises no question.
  if (PictureBlob* blob = PictureGObj_GetBlob(picture)) PictureBlob_CodifyPixels(blob, &opaque, &transparent);
  if (opaque && !transparent && !SoftError_QueryUserError(kRectangularPictureQuestion, 0, 1)) return;

  int created = 0;
  const GObj system = GetMarkedCoordSys(kConstructDefaultForm[0], 1, &created, nullptr, nullptr);
  if (!system) return;
  WebThread parents = kEmptyThread, data = kEmptyThread;
  if (!Pair(picture, system, &parents) || !Web_PreallocateThread(3, 3, &data)) {
    Web_DisposeThread(&parents);
    return;
  }
  WebCell* cells = Web_GetThreadCells(data);
  cells[0] = 3;
  cells[1] = 0;
  cells[2] = 0;
  ExpressionAllocData alloc{};
  // Until the creation call below, both threads still belong to this function, so a failure here
  // has to release them.
  if (!Measure_InitAllocSpec(&alloc.measure, kFunctionMeasureRow)) {
    Web_DisposeThread(&parents);
    Web_DisposeThread(&data);
    return;
  }
  alloc.measure.nameOrigin = kNameOrigin_Label;
  alloc.exprType = YofX_FunctionExprType;
  char16_t name[48] = {};
  // When the pool gives no label, the length is not positive and the creation receives a null
  // label in place of the empty structure.
  const int32_t length = Label_GetNextPoolLabel(kLabelClass_Function, name);
  LabelData label{};
  if (length > 0) InitializeDefaultFixedLabelData(name, &label);

  const GObjAllocSpec spec = GObj_PlainAllocSpec(PictureFunction_C, ExpressionKind, DataFunction_Genus);
  uint16_t flags = 0;
  // The threads are handed over with this call; nothing after it disposes of them, not even when
  // no function comes back.
  const GObj function = GObj_CreateWithStyle(&spec, &alloc, parents, data, length > 0 ? &label : nullptr, &flags, 0);
  if (!function) return;
  // Only a new function needs an undo step; nonzero flags mark an existing one, which is just
  // selected again.
  if (flags == 0 && !GObj_UndoAddConstructionStep(function, 1, flags)) return;
  GObj_constrain(function, nullptr, 1);
  ExpressionKindData* e = Expression_Data(function);
  // Both bounds are set after the constraint has run, so that these zeros replace whatever it left
  // there.
  e->params.lowerParamBound = 0;
  e->params.upperParamBound = 0;
  DeselectAll();
  Select(function);
}
