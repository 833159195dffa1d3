// Role slots of the current sketch. A group of roles is a run of consecutive table rows from
// a first role (flag 1) to a last role (flag 4); its first row is the group's header, whose
// slot keeps the smallest state of the members and, while the group is complete, the first
// member as its holder. Angle and ratio roles form two families: completing one way of
// giving an angle (or a ratio) empties the others.
//
// Everything here acts on gSketch; the slot array is small (31 entries), so the walks over it
// are constant time. Only the temporary roles' walks (Role_ForAll, Role_UnmarkAll) visit the
// object list.
#include "sketch/roles.h"

#include <cmath>
#include <limits>

#include "dialogs/transform_dialog.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/coord_sys.h"
#include "paths/angle_marker.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_roles.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/script_view.h"
#include "sketch/sketch.h"

// Rows are indexed by role number, so their order must match Role_Enum, and the rows of a group
// must stay adjacent because the group walks step from row to row until they meet a flag. The
// flags add up: 14 is angle 8, last 4 and actor 2, while 23 is ratio 16 plus the stand-alone 7.
// Group headers lack the actor flag, since their slot is filled from the members.
const RoleTableRow gRoleTable[kSingleRoleCount] = {
    {Point_Genus, 7},                       // 0 centre
    {Straight_Genus, 7},                    // 1 mirror
    {No_Genus, 1},                          // 2 vector: header
    {Point_Genus, 2},                       // 3 vector: start point
    {Point_Genus, 6},                       // 4 vector: end point
    {No_Genus, 9},                          // 5 angle by three points: header
    {Point_Genus, 10},                      // 6 first point
    {Point_Genus, 10},                      // 7 vertex
    {Point_Genus, 14},                      // 8 last point
    {No_Genus, 9},                          // 9 angle by two rays or segments: header
    {AbstractRayOrSegment_MultiGenus, 10},  // 10 first
    {AbstractRayOrSegment_MultiGenus, 14},  // 11 second
    {AngleMeasure_Genus, 15},               // 12 angle given by an angle measurement
    {AngleMarker_Genus, 15},                // 13 angle given by an angle marker
    {ScalarMeasure_Genus, 23},              // 14 ratio given by a measurement
    {No_Genus, 17},                         // 15 ratio of two segments: header
    {Straight_Genus, 18},                   // 16 first segment
    {Straight_Genus, 22},                   // 17 second segment
    {No_Genus, 17},                         // 18 ratio of three collinear points: header
    {Point_Genus, 18},                      // 19 first point
    {Point_Genus, 18},                      // 20 second point
    {Point_Genus, 22},                      // 21 third point
    {DistanceMeasure_Genus, 7},             // 22 first marked distance
    {DistanceMeasure_Genus, 7},             // 23 second marked distance
    {CoordSys_Genus, 7},                    // 24 coordinate system
};

namespace {

constexpr uint8_t kStandAlone = kRoleFlag_First | kRoleFlag_Actor | kRoleFlag_Last;
constexpr int32_t kRolesLockOffset = 19;  // debug lock n guards temporary role n + 19
// The command families that read the marked coordinate system.
constexpr int32_t kCoordSysFamilies[] = {11, 1, 12};
constexpr double kNoViewCentre = 100.0;
// An object hidden by the user may be taken when hidden objects are allowed; one hidden by
// the program never.
constexpr int32_t kHiddenByUser = 1;

RoleSlot* Slots() { return gSketch->roles; }
uint8_t Flags(int32_t role) { return gRoleTable[role].flags; }
GObj Holder(int32_t role) { return static_cast<GObj>(Slots()[role].holderOrCount); }
// Role 25 gives bit 1 and role 30 gives bit 32, so the temporary bits stay clear of 0x8000, which
// roles 0 to 24 share.
int32_t TemporaryBit(int32_t role) { return 1 << (role - kFirstTemporaryRole); }

bool IsStandAlone(int32_t role) { return (Flags(role) & kStandAlone) == kStandAlone; }
// True for roles 4, 8, 11, 17 and 21. Stand-alone roles also carry the last flag, but their first
// flag rules them out.
bool CompletesGroup(int32_t role) { return (Flags(role) & kRoleFlag_Last) && !(Flags(role) & kRoleFlag_First); }

// Steps down to the nearest row with the first flag: role 8 passes 7 and 6 and stops at 5. A
// stand-alone role is its own header.
int32_t GroupHeader(int32_t role) {
  while (role > 0 && !(Flags(role) & kRoleFlag_First)) --role;
  return role;
}

int32_t GroupLast(int32_t role) {
  while (role < kSingleRoleCount - 1 && !(Flags(role) & kRoleFlag_Last)) ++role;
  return role;
}

// The scan stops before the temporary slots, whose holderOrCount is a count and could happen to
// equal an object reference.
bool HoldsAnySingleRole(GObj gobj) {
  for (int32_t role = 0; role < kSingleRoleCount; ++role)
    if (Holder(role) == gobj) return true;
  return false;
}

// Clears the holder's bit 15 once no slot names it.
void FixSingleRoleBit(GObj gobj) {
  if (gobj && !HoldsAnySingleRole(gobj)) GObj_Deref(gobj)->roleBits &= ~kRoleBit_SingleRole;
}

void EmptySlot(int32_t role) {
  // The slot is cleared before the former holder's bit is settled. The other way round, the scan
  // would still find the object here and leave the bit set.
  const GObj former = Holder(role);
  Slots()[role] = RoleSlot{kNullMemRef, kRoleState_Empty};
  FixSingleRoleBit(former);
}

void MarkCoordSysFamiliesStale() {
  if (!gSketchIsFrontmost) return;
  for (int32_t family : kCoordSysFamilies) UIC_MarkFamilyStale(family);
}

// The group's state is the smallest state of its members; an incomplete group that is not
// even partly out of the sketch (state 0) lets go of all its members.
void RecomputeGroupState(int32_t role) {
  // A stand-alone role has no members to combine, so its own state goes straight to the dialog.
  if (IsStandAlone(role)) {
    TransformDlg_DefaultToMarkedValue(role, Slots()[role].state);
    return;
  }
  const int32_t header = GroupHeader(role);
  const int32_t last = GroupLast(role);
  // Starting from the highest state lets the lowest member win. Members at 3 and 1 give the header
  // state 1 and no holder, but both keep their slots, so the group is complete again once both are
  // at 3. Members at 3 and 0 give 0, and all of them are emptied.
  int32_t state = kRoleState_Marked;
  int32_t firstMember = -1;
  for (int32_t r = header; r <= last; ++r) {
    if (!(Flags(r) & kRoleFlag_Actor) || r == header) continue;
    if (firstMember < 0) firstMember = r;
    if (Slots()[r].state < state) state = Slots()[r].state;
  }
  if (state == kRoleState_Empty)
    for (int32_t r = header + 1; r <= last; ++r) EmptySlot(r);
  // The old header holder is kept aside because its bit can be settled only after the header is
  // rewritten; a header slot naming an object counts as a reason to keep the bit.
  const GObj former = Holder(header);
  Slots()[header].state = state;
  Slots()[header].holderOrCount = state == kRoleState_Marked && firstMember >= 0 ? Holder(firstMember) : kNullMemRef;
  if (former != Holder(header)) {
    if (Holder(header)) GObj_Deref(Holder(header))->roleBits |= kRoleBit_SingleRole;
    FixSingleRoleBit(former);
  }
  TransformDlg_DefaultToMarkedValue(header, state);
}

// Empties every slot of the role's family (the run of rows around it carrying the same family
// bit) outside the role's own group.
void ClearOtherGroupsOfFamily(int32_t role) {
  // For role 8 the angle bit spans rows 5 to 13, so group 5 to 8 is kept and 9 to 13 are emptied.
  // The family bit also ends the run at row 14, where the ratio rows follow directly.
  const uint8_t family = Flags(role) & (kRoleFlag_Angle | kRoleFlag_Ratio);
  int32_t first = role, last = role;
  while (first > 0 && (Flags(first - 1) & family)) --first;
  while (last < kSingleRoleCount - 1 && (Flags(last + 1) & family)) ++last;
  const int32_t ownFirst = GroupHeader(role), ownLast = GroupLast(role);
  for (int32_t r = first; r <= last; ++r)
    if (r < ownFirst || r > ownLast) EmptySlot(r);
}

bool Eligible(GObj gobj, bool allowHidden) {
  if (!gobj) return false;
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined) return false;
  return rec->hidden == 0 || (allowHidden && rec->hidden == kHiddenByUser);
}

// A holder of a marked single-object role that is defined, or none.
GObj MarkedDefined(int32_t role) {
  // The state is tested as well as the holder, because a slot still names its object while that
  // object is out of the sketch in state 1 or 2.
  const RoleSlot& slot = Slots()[role];
  const GObj holder = static_cast<GObj>(slot.holderOrCount);
  return slot.state == kRoleState_Marked && holder && GObj_Deref(holder)->defined ? holder : kNullMemRef;
}

GObj NewFreePointAt(double x, double y) {
  uint16_t flags = 0;
  const GObj point = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 1, &flags);
  if (point) Point_DriveGeometryTo(point, x, y, 1, nullptr, 0);
  return point;
}

// The centre of a marked coordinate system: its origin point, or the centre of its unit
// circle (a point made there when the circle has no centre point of its own).
GObj CoordSysCentre(GObj system) {
  const GObj axis = CoordSys_GetXAxis(system);
  Porvane_Assert(axis != kNullMemRef, 2, "Roles: AutoCenter couldn't find the x-axis of the marked coord sys");
  const GObj origin = Axis_GetOriginObject(axis);
  Porvane_Assert(origin != kNullMemRef, 2, "Roles: AutoCenter couldn't find the origin of the marked coord sys");
  if (GObj_IsPoint(origin)) return origin;
  const GObjRecord* circle = GObj_Deref(origin);
  Porvane_Assert(circle->kind == CircleKind, 2, "Roles: AutoCenter expected but didn't find the unit circle.");
  // Circles of these two relations have their centre as parent 0, and that point is reused. For
  // another circle a free point is added to the sketch, so merely asking for this candidate can
  // create an object.
  if (circle->relation == Circle_C || circle->relation == CircleRadius_C) return GObj_GetParent(origin, 0);
  const DPoint centre = Circle_Data(origin)->geom.center;
  return NewFreePointAt(centre.x, centre.y);
}

GObj CentreCandidate(int32_t role, bool allowHidden) {
  GObj candidate = kNullMemRef;
  // For the two point groups this reads the header slot, which has a holder only while the group
  // is complete. A vertex marked without its two companions is therefore not offered as a centre.
  const GObj holder = MarkedDefined(role);
  switch (role) {
    case kRole_Angle3Points:
      if (holder) candidate = MarkedDefined(kRole_AngleVertex);
      break;
    case kRole_AngleMarker:
      if (holder) candidate = AngleMarker_GetAngleVertex(holder);
      break;
    case kRole_Ratio3Points:
      if (holder) candidate = MarkedDefined(kRole_RatioThirdPoint);
      break;
    case kRole_CoordSys:
      if (holder) candidate = CoordSysCentre(holder);
      break;
    default:
      Porvane_Assert(0, 2, "Roles: AutoCenter got a role it doesn't understand");
  }
  return Eligible(candidate, allowHidden) ? candidate : kNullMemRef;
}

// The middle of the sketch's window, brought up to date from its view; (100, 100) when the
// sketch has no view.
DPoint WindowMiddle(const char* noViewMessage) {
  if (!OS_Draw_SyncSketchWindowRect(gSketch)) {
    Porvane_Assert(0, 1, noViewMessage);
    return DPoint{kNoViewCentre, kNoViewCentre};
  }
  const INT_Rect& frame = gSketch->header.windowFrame;
  // The edges are added as integers but halved in floating point, so 0 and 101 give 50.5.
  return DPoint{(frame.left + frame.right) / 2.0, (frame.top + frame.bottom) / 2.0};
}

GObj NearestPoint(const DPoint& centre) {
  const INT_Rect frame = gSketch->header.windowFrame;
  // The first pass accepts only visible points whose rounded location lies in the window frame.
  // The second drops both tests and runs only when the first found nothing.
  for (int pass = 0; pass < 2; ++pass) {
    GObj best = kNullMemRef;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      const GObjRecord* rec = GObj_Deref(g);
      if (rec->kind != PointKind || !rec->defined) continue;
      const DPoint& at = Point_Data(g)->location;
      if (pass == 0) {
        const INT_Point rounded{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)};
        if (rec->hidden || !PtInRect_UTIL(rounded, &frame)) continue;
      }
      // Squared distances order the points just as real distances would, so no root is taken. The
      // strict comparison lets the earlier object in the list win a tie.
      const double dx = at.x - centre.x, dy = at.y - centre.y;
      const double d = dx * dx + dy * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = g;
      }
    }
    if (best) return best;
  }
  return kNullMemRef;
}

void ShowAndMark(GObj gobj, int32_t role) {
  if (GObj_Deref(gobj)->hidden) GObj_alterVisibility(gobj, 0, 0);
  Role_MarkObject(role, gobj, kNullMemRef, 1);
}

}  // namespace

// Role 32 shifts the distances and carries on as role 23. Temporary roles touch only a bit and a
// count. The other roles replace the slot's holder and then settle the group, the family, the
// animation and the dialog in that order, so the later steps see the finished slots.
int Role_MarkObject(int32_t role, GObj gobj, GObj animationValue, int animate) {
  if (role == kRole_NextDistance) {
    // A wrong genus changes nothing, not even the distance moved down from role 23.
    if (!gobj || !Genus_IsA(GObj_Deref(gobj)->genus, gRoleTable[kRole_SecondDistance].genus)) return 0;
    // Marking A, B and C in turn gives A in both slots, then A and B, then B and C in roles 22 and
    // 23. The first distance thus fills both slots, and later ones push the previous one down.
    if (Slots()[kRole_SecondDistance].state == kRoleState_Marked)
      Role_MarkObject(kRole_FirstDistance, Holder(kRole_SecondDistance), kNullMemRef, 0);
    else if (Slots()[kRole_FirstDistance].state == kRoleState_Empty)
      Role_MarkObject(kRole_FirstDistance, gobj, kNullMemRef, 0);
    role = kRole_SecondDistance;
  }
  Porvane_Assert(role >= 0 && role <= kLastTemporaryRole, 2, "Role_MarkObject has an illegal Role_Enum parameter.");
  GObjRecord* rec = GObj_Deref(gobj);
  // Temporary roles must leave before the genus test, because gRoleTable has rows only for roles 0
  // to 24.
  if (role >= kFirstTemporaryRole) {
    // The caller must already hold the role's debug lock: role 25 needs lock 6, role 30 needs lock
    // 11.
    Assert_Locked(role - kRolesLockOffset);
    const int32_t bit = TemporaryBit(role);
    // Marking twice warns and leaves the count alone; counting the object again would break the
    // match between the count and the number of set bits.
    if (rec->roleBits & bit) {
      Porvane_Assert(0, 1, "Role_MarkObject called on an object which is already marked.");
    } else {
      ++Slots()[role].holderOrCount;
      rec->roleBits |= bit;
    }
    return 1;
  }
  // The genus is tested before anything is written, so a refused object leaves the previous holder
  // in place.
  if (!Genus_IsA(rec->genus, gRoleTable[role].genus)) return 0;
  if (role == kRole_CoordSys) MarkCoordSysFamiliesStale();
  RoleSlot& slot = Slots()[role];
  if (slot.holderOrCount != gobj) {
    // The previous holder is saved, the slot overwritten, and only then is the old bit settled, so
    // this slot no longer speaks for it. The bit survives if another slot names the object.
    const GObj previous = static_cast<GObj>(slot.holderOrCount);
    slot = RoleSlot{gobj, kRoleState_Marked};
    rec->roleBits |= kRoleBit_SingleRole;
    if (previous) {
      Porvane_Assert(GObj_Deref(previous)->roleBits & kRoleBit_SingleRole, 2,
                     "Role_MarkObject found a marked object without its mark bit set.");
      FixSingleRoleBit(previous);
    }
  }
  if (CompletesGroup(role)) RecomputeGroupState(role);
  // Other ways of giving the angle or ratio are dropped only when this one is completed. Marking
  // role 6 leaves a marked angle measurement in role 12 alone; marking role 8 empties it.
  if ((Flags(role) & (kRoleFlag_Angle | kRoleFlag_Ratio)) && (CompletesGroup(role) || IsStandAlone(role)))
    ClearOtherGroupsOfFamily(role);
  if (animate) AnimateRole(role, animationValue);
  TransformDlg_DefaultToMarkedValue(role, kRoleState_Marked);
  return 1;
}

// The slots passed in must be those of gSketch, because settling the single-role bit scans the
// current sketch's slots and not this argument.
void Role_UnmarkObject(RoleSlot* slots, int32_t role, GObj gobj) {
  Porvane_Assert(role >= 0 && role <= kLastTemporaryRole, 2, "Role_UnmarkObject has an illegal Role_Enum parameter.");
  GObjRecord* rec = GObj_Deref(gobj);
  RoleSlot& slot = slots[role];
  if (role >= kFirstTemporaryRole) {
    Porvane_Assert(static_cast<int32_t>(slot.holderOrCount) > 0, 2,
                   "Role_UnmarkObject found a non-positive count before unmarking.");
    const int32_t bit = TemporaryBit(role);
    // The early return leaves the count untouched for an object that was never counted.
    if (!(rec->roleBits & bit)) {
      Porvane_Assert(0, 1, "Role_UnmarkObject called on an object which isn't marked.");
      return;
    }
    --slot.holderOrCount;
    rec->roleBits &= ~bit;
    return;
  }
  Porvane_Assert(slot.holderOrCount == gobj, 2,
                 "Role_UnmarkObject trying to unmark an object which isn't marked to begin with.");
  Porvane_Assert(rec->roleBits & kRoleBit_SingleRole, 2,
                 "Role_UnmarkObject trying to unmark an object without its mark bit set.");
  slot = RoleSlot{kNullMemRef, kRoleState_Empty};
  FixSingleRoleBit(gobj);
}

void Role_UnmarkAll(int32_t role) {
  Porvane_Assert(role >= 0 && role <= kLastTemporaryRole, 2, "Role_UnmarkObject has an illegal Role_Enum parameter.");
  if (role < kFirstTemporaryRole) {
    if (const GObj holder = Holder(role)) Role_UnmarkObject(Slots(), role, holder);
    return;
  }
  const int32_t bit = TemporaryBit(role);
  // The walk ends as soon as the count reaches 0, so the rest of the object list is not visited. A
  // role without holders costs no step.
  for (GObj g = gSketch->objectListHead; g && Slots()[role].holderOrCount > 0;) {
    const GObj next = GObj_Deref(g)->nextInSketch;
    if (GObj_Deref(g)->roleBits & bit) Role_UnmarkObject(Slots(), role, g);
    g = next;
  }
}

void Role_ForAll(int32_t role, RoleProc proc, void* data) {
  Porvane_Assert(role >= 0 && role <= kLastTemporaryRole, 2, "Role_ForAll has an illegal Role_Enum parameter.");
  if (role < kFirstTemporaryRole) {
    if (const GObj holder = Holder(role)) proc(holder, data);
    return;
  }
  const int32_t bit = TemporaryBit(role);
  for (GObj g = gSketch->objectListHead; g;) {
    // The successor is read before the procedure runs, so the procedure may take the current
    // object out of the list. It must leave the next one there.
    const GObj next = GObj_Deref(g)->nextInSketch;
    if (GObj_Deref(g)->roleBits & bit) proc(g, data);
    g = next;
  }
}

int32_t Role_GetCount(int32_t role) {
  Porvane_Assert(role >= 0 && role <= kLastTemporaryRole, 2, "Role_GetCount has an illegal Role_Enum parameter.");
  if (!gSketch) return 0;
  if (role >= kFirstTemporaryRole) return static_cast<int32_t>(Slots()[role].holderOrCount);
  return Holder(role) ? 1 : 0;
}

int Role_IsMarked(int32_t role, GObj gobj) {
  if (role >= kFirstTemporaryRole && role <= kLastTemporaryRole)
    return (GObj_Deref(gobj)->roleBits & TemporaryBit(role)) ? 1 : 0;
  return role >= 0 && role < kSingleRoleCount && Holder(role) == gobj ? 1 : 0;
}

// A member answers for its whole group: with only a vector's start marked, role 3 gives 0, because
// the header reaches state 3 only when the group is recomputed as complete.
int Role_IsPrimaryMarked(int32_t role) {
  if (role < 0 || role >= kSingleRoleCount) return 0;
  return Slots()[GroupHeader(role)].state == kRoleState_Marked ? 1 : 0;
}

int RoleTable_IsTransformRole(int32_t role) {
  // Role 32 lies outside the table, so it is judged by role 23, where its mark ends up.
  if (role == kRole_NextDistance) role = kRole_SecondDistance;
  return role >= 0 && role < kSingleRoleCount && (Flags(role) & kRoleFlag_Last) ? 1 : 0;
}

// A coordinate system is dealt with first, because it may hand its role to another system or take
// it back. The slots naming the object follow, and the temporary roles come last. States 1 and 2
// keep the object in its slots, while 0 empties them.
void Role_StatusChanged(GObj gobj, int32_t state) {
  if (!gSketch) return;
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind == CoordSysKind) {
    CoordSysData* system = CoordSys_Data(gobj);
    if (state == 1 || state == 2) {
      // Cleared on each departure, so that only the hand-over further down can set it. When marked
      // system A leaves and B takes over, A gets the flag, and its return in state 3 marks A
      // again.
      system->wasMarked = 0;
    } else if (state == kRoleState_Marked && system->wasMarked) {
      system->wasMarked = 0;
      Role_MarkObject(kRole_CoordSys, gobj, kNullMemRef, 0);
    }
  }
  // No bits means no slot and no temporary role to update. The test stands after the coordinate
  // system step because a returning system may hold no bits until it is marked again there.
  if (!rec->roleBits) return;
  Porvane_Assert(state >= 0 && state <= kRoleState_Marked, 2, "Role_StatusChanged called with an illegal state parameter.");
  if (Holder(kRole_CoordSys) == gobj) {
    MarkCoordSysFamiliesStale();
    if (state == 1 || state == 2) {
      int created = 0;
      // Searches with creation off and the departing system excluded. When there is no other
      // system, the departing one keeps the slot, and the loop over the slots records its new
      // state.
      const GObj other = FindOrCreateMarkedCoordSys(0, 0, 0, 0, &created, 1, nullptr, nullptr);
      if (other && other != gobj) {
        CoordSys_Data(gobj)->wasMarked = 1;
        Role_MarkObject(kRole_CoordSys, other, kNullMemRef, 0);
      }
    }
  }
  bool holdsSlot = false;
  // Roles ascend, so a header is met before its first member. When the start of a complete vector
  // leaves with state 1, the pass for role 2 still finds both members at 3 and restores the header
  // to 3. Role 3 then takes state 1, and the second recomputation lowers the header and drops its
  // holder.
  for (int32_t role = 0; role < kSingleRoleCount; ++role) {
    if (Holder(role) != gobj) continue;
    holdsSlot = true;
    if (state == kRoleState_Empty)
      EmptySlot(role);
    else
      Slots()[role].state = state;
    RecomputeGroupState(role);
  }
  // A returning object may carry the single-role bit while no slot names it; removing the bit
  // restores the rule that the two go together.
  if (state == kRoleState_Marked && !holdsSlot) rec->roleBits &= ~kRoleBit_SingleRole;
  if (state == kRoleState_Marked) {
    // A stepped construction redone keeps its role; the stepping follows it forward.
    if (rec->roleBits & TemporaryBit(kRole_SteppedTool)) ScriptView_SteppedMatchChangingStatus(gobj, state);
    return;
  }
  for (int32_t role = kFirstTemporaryRole; role <= kLastTemporaryRole; ++role) {
    const int32_t bit = TemporaryBit(role);
    if (!(rec->roleBits & bit)) continue;
    // The script view has a say here: when it returns 0 the object keeps its bit and stays
    // counted.
    if (role == kRole_SteppedTool && !ScriptView_SteppedMatchChangingStatus(gobj, state)) continue;
    --Slots()[role].holderOrCount;
    rec->roleBits &= ~bit;
  }
}

// Acts only on a role that completes its group, so marking a vector's start with animation shows
// nothing and marking its end shows both points.
void AnimateRole(int32_t role, GObj value) {
  if (role < 0 || role >= kSingleRoleCount || !(Flags(role) & kRoleFlag_Last)) return;
  const int32_t header = GroupHeader(role);
  GObj actors[3] = {kNullMemRef, kNullMemRef, kNullMemRef};
  int32_t count = 0;
  for (int32_t r = header; r <= role; ++r) {
    // A group header has no object of its own and is skipped. A stand-alone role is its own header
    // but has the actor flag, so it is kept.
    if (r == header && !(Flags(r) & kRoleFlag_Actor)) continue;
    Porvane_Assert(count < 3, 2, "Trans_AnimateRole made a false assumption about family size.");
    // An actor that is not in state 3 is passed on as none, yet still takes its place, so the
    // later actors keep their positions.
    actors[count++] = Slots()[r].state == kRoleState_Marked ? Holder(r) : kNullMemRef;
  }
  const bool valueRole = role == kRole_AngleMeasure || role == kRole_RatioMeasure || role == kRole_FirstDistance ||
                         role == kRole_SecondDistance;
  if (valueRole && value) {
    Porvane_Assert(count == 1, 2, "AnimateRole() confused about which actor is which.");
    actors[0] = value;
  }
  OS_AnimateRole(actors[0], actors[1], actors[2], role);
}

GObj Role_AutomarkCenter(int32_t mode) {
  if (const GObj centre = MarkedDefined(kRole_Center)) return centre;
  GObj result = kNullMemRef;
  // Every source is tried for a visible point before hidden ones are allowed, so a visible ratio
  // point comes before a hidden angle vertex even in mode 1.
  for (int pass = 0; pass < 2 && !result; ++pass) {
    const bool allowHidden = pass == 1;
    int32_t order[5];
    int32_t n = 0;
    // Mode 1 tries roles 5, 13, 24 and 18, mode 2 tries 24, 18 and 5, and other modes only 24 and
    // 18.
    if (mode == 1) {
      order[n++] = kRole_Angle3Points;
      order[n++] = kRole_AngleMarker;
    }
    order[n++] = kRole_CoordSys;
    order[n++] = kRole_Ratio3Points;
    if (mode == 2) order[n++] = kRole_Angle3Points;
    for (int32_t i = 0; i < n && !result; ++i) result = CentreCandidate(order[i], allowHidden);
  }
  if (!result) {
    const DPoint centre = WindowMiddle("Role_AutomarkCenter couldn't find the view bounds.");
    result = NearestPoint(centre);
    if (!result) result = NewFreePointAt(centre.x, centre.y);
  }
  // A centre that already holds the slot is not shown or animated again.
  if (result && Holder(kRole_Center) != result) ShowAndMark(result, kRole_Center);
  return result;
}

GObj Role_AutomarkMirror() {
  if (const GObj mirror = MarkedDefined(kRole_Mirror)) return mirror;
  const DPoint c = WindowMiddle("Role_AutomarkMirror couldn't find the view bounds.");
  GObj result = kNullMemRef;
  for (int pass = 0; pass < 2 && !result; ++pass) {
    double best = std::numeric_limits<double>::infinity();
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      const GObjRecord* rec = GObj_Deref(g);
      if ((rec->kind != StraightKind && rec->kind != AxisKind) || !rec->defined) continue;
      // The first pass takes only visible lines; the second also takes those hidden by the user,
      // and is skipped when the first found one.
      if (rec->hidden > (pass == 0 ? 0 : kHiddenByUser)) continue;
      const StraightGeom& s = Straight_Data(g)->geom;
      // Distance is measured to the whole line, even for a segment. Vertical lines are split off
      // so that slope is not used for them. A line through (0, 0) with slope 1 and a middle at (2,
      // 0) gives 2 / sqrt(2), about 1.41.
      const double d = s.dx == 0 ? std::fabs(s.p1.x - c.x)
                                 : std::fabs(s.p1.y - c.y + (c.x - s.p1.x) * s.slope) / std::sqrt(s.slope * s.slope + 1);
      if (d < best) {
        best = d;
        result = g;
      }
    }
  }
  if (result && Holder(kRole_Mirror) != result) ShowAndMark(result, kRole_Mirror);
  return result;
}

GObj GetMarkedCoordSys(int32_t systemForm, int create, int* outCreated, const double* hint1, const double* hint2) {
  // Passing 0 for both axis forms makes the search favour systems whose axis flags are 0.
  return FindOrCreateMarkedCoordSys(systemForm, 0, 0, create, outCreated, 0, hint1, hint2);
}

GObj GetMarkedCoordSysOfForm(int32_t formX, int32_t formY, int32_t systemForm, int create, int* outCreated,
                             const double* hint1, const double* hint2) {
  return FindOrCreateMarkedCoordSys(systemForm, formX, formY, create, outCreated, 0, hint1, hint2);
}

GObj FindOrCreateMarkedCoordSys(int32_t systemForm, int32_t formX, int32_t formY, int create, int* outCreated,
                                int excludeMarked, const double* hint1, const double* hint2) {
  constexpr int32_t kBestScore = 6;
  *outCreated = 0;
  const GObj marked = MarkedDefined(kRole_CoordSys);
  // A marked system is returned at once, even when its axis forms differ from those asked for.
  if (!excludeMarked && marked) return marked;
  GObj best = kNullMemRef;
  int32_t bestScore = -1;
  // The walk stops at the first system scoring 6, as none can score higher.
  for (GObj g = gSketch->objectListHead; g && bestScore < kBestScore; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->kind != CoordSysKind || !rec->defined || g == Holder(kRole_CoordSys)) continue;
    int32_t x = 0, y = 0;
    CoordSys_GetAxesTrigFlags(g, &x, &y);
    // Visibility outweighs both axis forms together: a visible system matching neither scores 4, a
    // hidden one matching both scores 2.
    const int32_t score = (x == formX ? 1 : 0) + (y == formY ? 1 : 0) + (CoordSysVisible(g) ? 4 : 0);
    if (score > bestScore) {
      bestScore = score;
      best = g;
    }
  }
  // Without create the match is returned but neither shown nor marked, so a search alone leaves
  // the sketch unchanged.
  if (best && create) {
    if (GObj_Deref(best)->hidden) {
      ShowCoordSys(best, 1);
      *outCreated = 1;
    }
    Role_MarkObject(kRole_CoordSys, best, kNullMemRef, 1);
  } else if (!best && create) {
    // Reached only when the list offers no defined candidate. The new system is marked without
    // animation, unlike one that was found.
    best = CreateNewCoordinateSystem(0, formX, formY, 0, 1, systemForm, hint1, hint2);
    if (best) {
      Role_MarkObject(kRole_CoordSys, best, kNullMemRef, 0);
      *outCreated = 1;
    }
  }
  return best;
}
