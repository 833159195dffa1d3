// The Split/Merge command: what the selection allows, and the merge and toggle actions.
#include "split/split_commands.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "split/split_merge.h"
#include "split/split_merge_undo.h"
#include "ui/motion.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr uint16_t kSplitMergeText = 72, kMergeToText = 76, kMergePointsText = 77;
constexpr uint16_t kSplitFromText = 73, kSplitFromDefinitionText = 74, kSplitPointText = 75;
constexpr uint16_t kSplitAction = 15, kMergeAction = 16;
constexpr uint16_t kEmbellish_SelectionGenus = 1, kEmbellish_ObjectFromParents = 6;
constexpr uint16_t kEmbellish_PointToObjects = 7, kEmbellish_PictureToObjects = 8;
constexpr int32_t kMergePointToPoint = 0, kMergePointToPath = 1, kMergePictureToPoint = 2;
constexpr int32_t kSplitFree = 0, kSplitFromDefinition = 1;
constexpr int32_t kUserError_CannotSplit = 114;
constexpr double kStarburstRadius = 15.0;
constexpr double kPi = 3.14159265358979323846;

bool IsFree(GObj g) { return GObj_Deref(g)->relation == Free_C; }
bool IsPoint(GObj g) { return GObj_Deref(g)->kind == PointKind; }
bool IsFreePoint(GObj g) { return IsPoint(g) && IsFree(g); }
bool IsPicture(GObj g) { return GObj_Deref(g)->kind == PictureKind; }
bool IsPath(GObj g) { return Genus_IsA(GObj_Deref(g)->genus, Path_Genus); }

void Answer(uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex, int32_t* actionArgument, uint16_t text,
            uint16_t emb, uint16_t action, int32_t argument) {
  *textID = text;
  *embellishment = emb;
  *actionIndex = action;
  *actionArgument = argument;
}

bool IsSplittable(GObj g) { return (Constraint_Row(GObj_Deref(g)->relation).flags & kConstraintFlag_Splittable) != 0; }
bool IsGrouping(GObj g) {
  return (Constraint_Row(GObj_Deref(g)->relation).flags & kConstraintFlag_SplitMergeSpecial) != 0;
}
// Returns a copy of the thread's cells, so a caller can go on walking them while it creates
// objects; later changes to the web do not show up in it.
std::vector<GObj> Cells(WebThread thread) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
  return std::vector<GObj>(cells, cells + n);
}
bool Is(GObj g, int32_t genus) { return Genus_IsA(GObj_Deref(g)->genus, genus); }

// Gives the whole group that holds the old stamp the new one; a work list, since groups may
// be long chains.
void Relabel(GObj start, uint32_t from, uint32_t to) {
  // With equal stamps the test below would go on matching objects already done, and a parent and
  // its child would push each other without end.
  Porvane_Assert(from != to, 2, "split: MarkGroup called incorrectly.");
  std::vector<GObj> pending{start};
  while (!pending.empty()) {
    const GObj g = pending.back();
    pending.pop_back();
    if (GObj_Deref(g)->stamp != from) continue;
    GObj_Deref(g)->stamp = to;
    for (GObj x : Cells(GObj_Deref(g)->parents)) pending.push_back(x);
    for (GObj x : Cells(GObj_Deref(g)->children)) pending.push_back(x);
  }
}

// An axis or unit point stands for its coordinate system: the system, its axes, origin and
// unit points all take the group.
void GiveClusterGroup(GObj k, uint32_t group) {
  // The walk goes from a unit point to its axes, and from an axis through its coordinate system to
  // the other axes. An object that already has the group is passed over, so starting from one does
  // nothing.
  std::vector<GObj> pending{k};
  while (!pending.empty()) {
    const GObj g = pending.back();
    pending.pop_back();
    if (GObj_Deref(g)->stamp == group) continue;
    GObj_Deref(g)->stamp = group;
    if (Is(g, UnitPoint_Genus)) {
      for (GObj c : Cells(GObj_Deref(g)->children))
        if (Is(c, Axis_Genus)) pending.push_back(c);
    } else if (Is(g, Axis_Genus)) {
      for (GObj c : Cells(GObj_Deref(g)->children))
        if (Is(c, CoordSys_Genus)) {
          GObj_Deref(c)->stamp = group;
          for (GObj axis : Cells(GObj_Deref(c)->parents))
            if (Is(axis, Axis_Genus)) pending.push_back(axis);
        }
      const std::vector<GObj> parents = Cells(GObj_Deref(g)->parents);
      for (size_t i = 0; i < parents.size(); ++i)
        if (i == 0 || Is(parents[i], UnitPoint_Genus)) GObj_Deref(parents[i])->stamp = group;
    }
  }
}

// Stamps above base were given by the marking that returned it; older ones are at or below it.
// Read the groups off before starting another marking, which writes over the same stamps.
struct Groups {
  int32_t count;
  uint32_t base;
};

// Marks the object's children in groups by stamp: children through a grouping relation tie
// their other parents (and those parents' groups) into one; every other child entry is a
// group of its own.
Groups MarkChildGroups(GObj o) {
  Assert_Lock(1, "MarkChildGroups()");
  Groups g{0, gSketch->stampCounter};
  const std::vector<GObj> children = Cells(GObj_Deref(o)->children);
  // Say base is 40 and o has grouping children k1 with other parent A, k2 with B, k3 with both,
  // and a plain child k4. k1 and A get 41, k2 and B get 42, k3 gets 43, and the count is 3. A's
  // group then turns from 41 into 43 and B's from 42 into 43, each taking one off the count, which
  // leaves 1. k4 makes it 2.
  for (GObj k : children) {
    if (!IsGrouping(k)) continue;
    uint32_t group = GObj_Deref(k)->stamp;
    if (group <= g.base) {
      group = Sketch_NextStamp();
      ++g.count;
    }
    if (Is(k, Axis_Genus) || Is(k, UnitPoint_Genus))
      GiveClusterGroup(k, group);
    else
      GObj_Deref(k)->stamp = group;
    for (GObj x : Cells(GObj_Deref(k)->parents)) {
      // Each child here has o as a parent, so stamping o in this loop would tie all the groups
      // into one.
      if (x == o) continue;
      const uint32_t stamp = GObj_Deref(x)->stamp;
      if (stamp > g.base && stamp != group) {
        Relabel(x, stamp, group);
        --g.count;
      }
      GObj_Deref(x)->stamp = group;
    }
  }
  for (GObj k : children)
    if (GObj_Deref(k)->stamp <= g.base) ++g.count;
  Assert_Unlock(1);
  return g;
}

// The points are gathered first because Deselect and Select change the list being walked. Taking
// them from last to first keeps their order when Select adds at the head: A, P1, P2 becomes P1,
// P2, A.
void MoveSelectedPointToHead() {
  bool sawOther = false;
  std::vector<GObj> points;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (IsPoint(g) && sawOther) points.push_back(g);
    if (!IsPoint(g)) sawOther = true;
  }
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    Deselect(*it);
    Select(*it);
  }
}

// Spreads the points chained by chainLink evenly on a circle round the first one's position: three
// points land at 15, 135 and 255 degrees. The centre is copied out beforehand because the first
// point moves as well.
void Starburst(GObj first) {
  const DPoint centre = Point_Data(first)->location;
  int32_t count = 0;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) {
    Porvane_Assert(IsPoint(g), 2, "split: StarburstEffect only works on points.");
    ++count;
  }
  int32_t k = 0;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink, ++k) {
    const double a = kPi / 12 + k * 2 * kPi / count;
    Point_DriveGeometryTo(g, centre.x + kStarburstRadius * std::cos(a), centre.y - kStarburstRadius * std::sin(a), 1,
                          nullptr, 1);
  }
}

// Plans the split without rewiring any child itself: it pairs each child entry with the point it
// is to hang on, writes the pairs into an undo step and registers that step. The allocations it
// checks come before any point is moved, so a failure only has to dispose of what was made.
void SplitFree(GObj p) {
  Motion_ReleaseGObjFromMotion(p, 1, 1);
  const Groups groups = MarkChildGroups(p);
  if (groups.count <= 1) {
    SoftError_ReportUserError(kUserError_CannotSplit, 0);
    return;
  }
  const std::vector<GObj> children = Cells(GObj_Deref(p)->children);
  const uint32_t c = static_cast<uint32_t>(children.size());
  // The groups as marked: making the new points below must not be able to disturb them.
  const uint32_t top = gSketch->stampCounter;
  std::vector<uint32_t> group(c);
  for (uint32_t i = 0; i < c; ++i) group[i] = GObj_Deref(children[i])->stamp;
  const UndoStepSpec spec{UndoSplitFreeAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  // The size is 20 bytes for p and two coordinates plus 8 for each child entry, so three entries
  // need 44. It is asked for before any point is created, so a refusal leaves no objects to
  // dispose of.
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(20 + 8 * c), &cursor);
  if (!step) return;
  std::vector<GObj> made;
  std::vector<std::pair<GObj, GObj>> records;
  bool ok = true;
  const auto newPoint = [&]() -> GObj {
    uint16_t flags = 0;
    const GObj n = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 0, 0, &flags);
    if (!n) return kNullMemRef;
    GObj_Deref(n)->label.shown = GObj_Deref(p)->label.shown;
    made.push_back(n);
    return n;
  };
  bool first = true;
  const auto pointForGroup = [&]() -> GObj {
    if (first) {
      first = false;
      return p;
    }
    return newPoint();
  };
  // Grouped children, by descending group stamp; a child met again in its group gets a
  // point of its own for each further occurrence.
  for (uint32_t stamp = top; ok && stamp > groups.base; --stamp) {
    GObj point = kNullMemRef;
    std::vector<GObj> served;
    for (uint32_t i = 0; i < c; ++i) {
      const GObj k = children[i];
      if (group[i] != stamp) continue;
      GObj to = kNullMemRef;
      if (std::find(served.begin(), served.end(), k) != served.end()) {
        to = newPoint();
      } else {
        if (!point) point = pointForGroup();
        to = point;
        served.push_back(k);
      }
      if (!to) {
        ok = false;
        break;
      }
      records.emplace_back(k, to);
    }
  }
  // Ungrouped entries run from last to first, with a point for each. If none of the children a, b,
  // c is grouped, c stays with p while b and a get new points.
  for (uint32_t i = c; ok && i-- > 0;) {
    const GObj k = children[i];
    if (group[i] > groups.base) continue;
    const GObj to = pointForGroup();
    if (!to) ok = false;
    else records.emplace_back(k, to);
  }
  // Each new point's children thread is made now, so that performing never asks for memory.
  for (size_t i = 0; ok && i < made.size(); ++i) {
    const auto n = static_cast<WebShortType>(
        std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.second == made[i]; }));
    ok = Web_PreallocateThread(std::max<WebShortType>(n, 2), 0, &GObj_Deref(made[i])->children) != 0;
  }
  // Nothing is registered yet and the children still hang on p, so disposing of the new points and
  // the step leaves the web as it was.
  if (!ok) {
    for (GObj n : made) GObj_dispose(n, 0, 1);
    GMem_DisposeHandle(step);
    return;
  }
  // The step was sized for one record per child entry; more would write past its end.
  Porvane_Assert(records.size() == c, 2, "Merge loop didn't record the correct number of gobjs in the undo step.");
  Assert_Lock(0, "UIC_SplitGObjs_actionProc()");
  // Builds the chain that Starburst walks: p first, then the new points, ended by null. The
  // descendant walk in SplitFromDefinition uses chainLink under the same lock 0, so the two must
  // not overlap.
  GObj_Deref(p)->chainLink = kNullMemRef;
  GObj tail = p;
  for (GObj n : made) {
    GObj_Deref(n)->chainLink = kNullMemRef;
    GObj_Deref(tail)->chainLink = n;
    tail = n;
  }
  const DPoint old = Point_Data(p)->location;
  Starburst(p);
  Assert_Unlock(0);
  const DPoint burst = Point_Data(p)->location;
  // The step records p's spread-out position, but p itself goes back to where it was, so that
  // registering starts from its old place. The new points stay spread out.
  Point_DriveGeometryTo(p, old.x, old.y, 1, nullptr, 1);
  Undo_WriteAtomHeader(&cursor, UndoSplitFreeAtom, 20 + 8 * c);
  Undo_PutWord(cursor, p);
  LE_PutDouble(cursor + 4, burst.x);
  LE_PutDouble(cursor + 12, burst.y);
  cursor += 20;
  for (const auto& [child, point] : records) {
    Undo_PutWord(cursor, child);
    Undo_PutWord(cursor + 4, point);
    cursor += 8;
  }
  DeselectAll();
  UndoRegisterAllocatedStep(step, 1);
}

// Loci that trace the object but are driven by something else, and custom-transformed
// pictures that do not hang on it otherwise, cannot outlive its definition.
bool IsForcedDeletion(GObj k, GObj o) {
  // k must be a child of o. The test then asks whether o fills the parent slot that lets k live
  // on; if o stands only in another slot, k has to go. Children through other relations survive.
  switch (GObj_Deref(k)->relation) {
    case GeomLocus_C:
    case CustomTransformedPath_C:
      return GObj_GetParent(k, 2) != o;
    case ParametricLocus_C:
      return GObj_GetParent(k, 1) != o;
    case CustomTransformedPicture_C:
      return GObj_GetParent(k, 1) != o && GObj_GetParent(k, 2) != o;
    default:
      return false;
  }
}

// Leaves o's definition as it is and records in one undo step what must be deleted and what o was.
// The step is registered last, so when memory for it is refused the function can simply return,
// with nothing deleted.
void SplitFromDefinition(GObj o) {
  Motion_ReleaseGObjFromMotion(o, 1, 1);
  const std::vector<GObj> parents = Cells(GObj_Deref(o)->parents);
  int32_t genus = No_Genus;
  for (GObj x : parents) genus = commonGenus_UTIL(GObj_Deref(x)->genus, genus);
  // Packs the parents' common genus and whether there are several parents into one number: genus 5
  // gives 8 for one parent and 9 for more.
  const int32_t genera = genus == No_Genus ? kUndoNoGenera : (genus - 1) * 2 + (parents.size() > 1 ? 1 : 0);
  // The forced deletions and all their descendants, each once, each after its descendants.
  // (The descendant walk stamps objects itself, so a set keeps each object once.)
  std::vector<GObj> deleted;
  std::unordered_set<GObj> seen;
  for (GObj k : Cells(GObj_Deref(o)->children)) {
    // A child already collected as a descendant of another had its own descendants collected with
    // it, so its walk can be skipped.
    if (!IsForcedDeletion(k, o) || seen.count(k)) continue;
    Assert_Lock(0, "ScanSplitForForcedDeletions()");
    GObj head = k;
    GObj_BuildDescendentsArgList(&head, 1);
    for (GObj g = head; g; g = GObj_Deref(g)->chainLink)
      if (seen.insert(g).second) deleted.push_back(g);
    Assert_Unlock(0);
  }
  std::sort(deleted.begin(), deleted.end(),
            [](GObj a, GObj b) { return GObj_Deref(a)->listOrder > GObj_Deref(b)->listOrder; });
  const UndoStepSpec spec{UndoSplitConstrainedAtom, genera, 0, nullptr};
  const auto deletedBytes = static_cast<uint32_t>(4 * deleted.size());
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, deleted.empty() ? 1 : 2,
                                       Undo_Checksize(deletedBytes) + Undo_Checksize(20), &cursor);
  if (!step) return;
  if (!deleted.empty()) {
    Undo_WriteAtomHeader(&cursor, UndoDeletedGObjsAtom, deletedBytes);
    for (GObj g : deleted) Undo_WriteGObj(&cursor, g);
  }
  const GObjRecord* rec = GObj_Deref(o);
  Undo_WriteAtomHeader(&cursor, UndoSplitConstrainedAtom, 20);
  Undo_PutWord(cursor, o);
  Undo_PutWord(cursor + 4, static_cast<uint32_t>(rec->relation));
  Undo_PutWord(cursor + 8, static_cast<uint32_t>(rec->genus));
  // The parents and data go in as handles, not as copies of their contents, so the step refers to
  // the very blocks the object holds now.
  Undo_PutWord(cursor + 12, rec->parents);
  Undo_PutWord(cursor + 16, rec->data);
  DeselectAll();
  UndoRegisterAllocatedStep(step, 1);
}

// Whether marking the object's child groups reaches one of its own parents.
bool GroupsReachParent(GObj o) {
  // Marking stamps the other parents of o's grouping children, so a parent of o above the base
  // also helps to define one of those children: o and A define k, say, while A also defines o.
  // Split_SplitMerge_Enabled does not offer its single-object split then.
  const Groups groups = MarkChildGroups(o);
  for (GObj x : Cells(GObj_Deref(o)->parents))
    if (GObj_Deref(x)->stamp > groups.base) return true;
  return false;
}

bool ShiftContext() { return UIC_GetMenuContext() != 0; }

bool MergeRow(GObj first, GObj second, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
              int32_t* actionArgument) {
  // A free picture onto a point.
  for (int pass = 0; pass < 2; ++pass) {
    // The two passes try both selection orders. A point descended from the picture is refused,
    // since the picture would then depend on itself.
    const GObj point = pass ? second : first, picture = pass ? first : second;
    if (IsPoint(point) && IsPicture(picture) && IsFree(picture)) {
      if (isDescendant(point, picture)) return false;
      Answer(textID, embellishment, actionIndex, actionArgument, kMergeToText, kEmbellish_PictureToObjects,
             kMergeAction, kMergePictureToPoint);
      return true;
    }
  }
  const GObj mover = IsFreePoint(first) ? first : (IsFreePoint(second) ? second : kNullMemRef);
  if (!mover) return false;
  const GObj other = mover == first ? second : first;
  if (isDescendant(other, mover)) return false;
  if (IsPoint(other)) {
    Answer(textID, embellishment, actionIndex, actionArgument, kMergePointsText, 0, kMergeAction, kMergePointToPoint);
    return true;
  }
  if (IsPath(other)) {
    Answer(textID, embellishment, actionIndex, actionArgument, kMergeToText, kEmbellish_PointToObjects, kMergeAction,
           kMergePointToPath);
    return true;
  }
  return false;
}

}  // namespace

void UIC_SplitGObjs_actionProc(int32_t argument) {
  if (!gSketch || !gSketch->selectionHead) return;
  MoveSelectedPointToHead();
  const GObj o = gSketch->selectionHead;
  if (argument == kSplitFree) {
    Porvane_Assert(GObj_Deref(o)->nextSelected == kNullMemRef, 2,
                   "UIC_SplitGObjs_actionProc found multiple selected objects.");
    Porvane_Assert(IsFreePoint(o), 2, "UIC_SplitGObjs_actionProc was asked to split apart a non-free gobj.");
    // The asserted conditions are tested again, so if execution goes on after a failed assertion
    // nothing is split.
    if (GObj_Deref(o)->nextSelected == kNullMemRef && IsFreePoint(o)) SplitFree(o);
    return;
  }
  Porvane_Assert(IsPoint(o) || IsPicture(o), 2, "UIC_SplitGObjs_actionProc was asked to split a non-point/picture.");
  Porvane_Assert(!IsFree(o), 2, "UIC_SplitGObjs_actionProc was asked to split a free gobj from its parents.");
  if ((IsPoint(o) || IsPicture(o)) && !IsFree(o)) SplitFromDefinition(o);
}

void UIC_MergeGObjs_actionProc(int32_t argument) {
  Porvane_Assert(argument >= kMergePointToPoint && argument <= kMergePictureToPoint, 2,
                 "UIC_MergeGObjs_actionProc was passed an unrecognized param.");
  if (!gSketch) return;
  const GObj first = gSketch->selectionHead;
  const GObj second = first ? GObj_Deref(first)->nextSelected : kNullMemRef;
  Porvane_Assert(second != kNullMemRef, 2, "UIC_MergeGObjs_actionProc has too few selections.");
  if (!second) return;
  Porvane_Assert(GObj_Deref(second)->nextSelected == kNullMemRef, 2, "UIC_MergeGObjs_actionProc has too many selections.");
  GObj moving = kNullMemRef, destination = kNullMemRef;
  if (argument == kMergePictureToPoint) {
    moving = IsPicture(second) ? second : first;
    destination = moving == second ? first : second;
    Porvane_Assert(IsPicture(moving) && IsFree(moving), 2, "UIC_MergeGObjs_actionProc didn't find a free Picture.");
    if (!IsPicture(moving) || !IsFree(moving)) return;
  } else {
    // With two free points the second selected one moves onto the first; if only the first is
    // free, it moves instead.
    moving = IsFreePoint(second) ? second : first;
    destination = moving == second ? first : second;
    Porvane_Assert(IsFreePoint(moving), 2, "UIC_MergeGObjs_actionProc didn't find a free point.");
    if (!IsFreePoint(moving)) return;
  }
  Porvane_Assert(!isDescendant(destination, moving), 2,
                 "UIC_MergeGObjs_actionProc found one selection descended from the other.");
  if (isDescendant(destination, moving)) return;
  Motion_ReleaseGObjFromMotion(moving, 1, 1);
  if (argument == kMergePointToPoint) {
    Porvane_Assert(IsPoint(destination), 2, "UIC_MergeGObjs_actionProc found non-points selected.");
    if (IsPoint(destination)) MergeTwoPoints(moving, destination, 0);
    return;
  }
  const bool target = IsPoint(destination) || IsPath(destination);
  Porvane_Assert(target, 2, "UIC_MergeGObjs_actionProc found non-point/non-path target selected.");
  if (target)
    MergePointToPathOrPictureToPoint(moving, destination,
                                     argument == kMergePointToPath ? OnPath_C : PictureCenteredOnOnePoint_C, nullptr);
}

// Looks only at the head of the selection and flips the flag in place, registering no undo step
// here.
void UIC_ToggleMergeDraggability_actionProc(int32_t) {
  const GObj first = gSketch ? gSketch->selectionHead : kNullMemRef;
  Porvane_Assert(first && IsPoint(first), 2, "UIC_ToggleMergeDraggability_actionProc() called with no point");
  if (!first || !IsPoint(first)) return;
  PointData* point = Point_Data(first);
  point->mergeDraggable = point->mergeDraggable ? 0 : 1;
}

// Tries its rows in order and the first that fits wins: a lone free point with several child
// groups, a lone point or picture with parents, a pair to merge, and last a point selected with
// all its parents. A row that does not fit falls through to the last one. Asking may rewrite
// stamps through MarkChildGroups.
int32_t Split_SplitMerge_Enabled(uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                 int32_t* actionArgument) {
  // Preset so that a return of 0 leaves the neutral text and a zero action.
  Answer(textID, embellishment, actionIndex, actionArgument, kSplitMergeText, 0, 0, 0);
  if (!gSketch || !gSketch->selectionHead) return 0;
  const GObj first = gSketch->selectionHead;
  const GObj second = GObj_Deref(first)->nextSelected;
  const int32_t firstKind = GObj_Deref(first)->kind;
  // When a text, measure or expression comes first, the single and pair rows are skipped, but it
  // can still count as a parent in the last row.
  const bool valueText = firstKind == TextKind || firstKind == MeasureKind || firstKind == ExpressionKind;
  if (!valueText && !second) {
    // SplitFree refuses fewer than two groups, so this row asks for the same. The child count is
    // tested first and spares the marking when two groups are impossible.
    if (IsFreePoint(first) && Cells(GObj_Deref(first)->children).size() >= 2 && MarkChildGroups(first).count >= 2) {
      Answer(textID, embellishment, actionIndex, actionArgument, kSplitPointText, 0, kSplitAction, kSplitFree);
      return 1;
    }
    const bool pointOrPicture = IsPoint(first) || IsPicture(first);
    const bool splittable = pointOrPicture && IsSplittable(first);
    if ((splittable || (ShiftContext() && pointOrPicture && !IsFree(first))) && !GroupsReachParent(first)) {
      Answer(textID, embellishment, actionIndex, actionArgument, splittable ? kSplitFromText : kSplitFromDefinitionText,
             splittable ? kEmbellish_ObjectFromParents : kEmbellish_SelectionGenus, kSplitAction, kSplitFromDefinition);
      return 1;
    }
  } else if (!valueText && !GObj_Deref(second)->nextSelected && MergeRow(first, second, textID, embellishment,
                                                                        actionIndex, actionArgument)) {
    return 1;
  }
  // A point selected with all of its parents splits from them.
  GObj point = kNullMemRef;
  int32_t others = 0;
  for (GObj g = first; g; g = GObj_Deref(g)->nextSelected) {
    if (!point && IsPoint(g))
      point = g;
    else
      ++others;
  }
  if (!point || !IsSplittable(point)) return 0;
  const std::vector<GObj> parents = Cells(GObj_Deref(point)->parents);
  for (GObj g = first; g; g = GObj_Deref(g)->nextSelected)
    if (g != point && std::find(parents.begin(), parents.end(), g) == parents.end()) return 0;
  // The thread may name a parent twice. With parents A, A, B and both A and B selected, others is
  // 2 and matches the 2 distinct parents. The loop above found each other object to be a parent,
  // so equal counts mean that none is left out.
  std::vector<GObj> distinct = parents;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  if (static_cast<size_t>(others) != distinct.size()) return 0;
  Answer(textID, embellishment, actionIndex, actionArgument, kSplitFromText, kEmbellish_PointToObjects, kSplitAction,
         kSplitFromDefinition);
  return 1;
}
