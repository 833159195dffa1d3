// Roles: objects the user has marked for a purpose (a centre, a mirror, a vector, an angle,
// a ratio, distances, a coordinate system), and the temporary roles that algorithms use as
// marks. Each single-object role (0..24) has one slot in the current sketch; marking an
// object replaces the previous holder. A role may be one member of a group (a vector is two
// points, an angle three), whose header slot keeps the group's state. Roles 25..30 are
// temporary: any number of objects hold them at once, each through its own roleBits bit,
// and the slot keeps only their count; their users guard them with debug locks 6..11.
//
// Invariants: an object holds bit 15 (kRoleBit_SingleRole) exactly while some slot 0..24
// names it; the count of a temporary role equals the number of objects carrying its bit.
// Slots follow their holders out of the sketch for undo (states 1, 2) and back (3);
// disposal (0) empties them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

struct RoleSlot;

// Role_Enum.
enum : int32_t {
  kRole_Center = 0,
  kRole_Mirror = 1,
  kRole_Vector = 2,  // group header; 3 start, 4 end
  kRole_VectorStart = 3,
  kRole_VectorEnd = 4,
  kRole_Angle3Points = 5,  // group header; 6 first point, 7 vertex, 8 last point
  kRole_AngleFirstPoint = 6,
  kRole_AngleVertex = 7,
  kRole_AngleLastPoint = 8,
  kRole_Angle2Straights = 9,  // group header; 10 first, 11 second
  kRole_AngleFirstStraight = 10,
  kRole_AngleSecondStraight = 11,
  kRole_AngleMeasure = 12,
  kRole_AngleMarker = 13,
  kRole_RatioMeasure = 14,
  kRole_Ratio2Segments = 15,  // group header; 16, 17
  kRole_RatioFirstSegment = 16,
  kRole_RatioSecondSegment = 17,
  kRole_Ratio3Points = 18,  // group header; 19, 20, 21
  kRole_RatioFirstPoint = 19,
  kRole_RatioSecondPoint = 20,
  kRole_RatioThirdPoint = 21,
  kRole_FirstDistance = 22,
  kRole_SecondDistance = 23,
  kRole_CoordSys = 24,
  kRole_MergePoints = 25,
  kRole_PossibleParents = 26,
  kRole_LabelUpdate = 27,
  kRole_Calculate = 28,
  kRole_Iterate = 29,
  kRole_SteppedTool = 30,
  kRole_NextDistance = 32,  // marks a distance: the newest goes to 23, the one before to 22
};

constexpr int32_t kFirstTemporaryRole = 25;
constexpr int32_t kLastTemporaryRole = 30;
constexpr int32_t kSingleRoleCount = 25;
constexpr int32_t kRoleBit_SingleRole = 0x8000;
// Slot states of roles 0..24.
constexpr int32_t kRoleState_Empty = 0;
constexpr int32_t kRoleState_Marked = 3;

// Role table flags.
constexpr uint8_t kRoleFlag_First = 0x1;   // first role of a group, or a stand-alone role
constexpr uint8_t kRoleFlag_Actor = 0x2;   // held by an object
constexpr uint8_t kRoleFlag_Last = 0x4;    // completes its group
constexpr uint8_t kRoleFlag_Angle = 0x8;   // member of the angle family
constexpr uint8_t kRoleFlag_Ratio = 0x10;  // member of the ratio family

struct RoleTableRow {
  int32_t genus;  // a holder must be of this genus or below it
  uint8_t flags;
};

extern const RoleTableRow gRoleTable[kSingleRoleCount];

// Marks the object in the role of the current sketch (animating the completed role when
// asked; animationValue stands in for the single actor of roles 12, 14, 22 and 23 when not
// 0). Role 32 marks the next distance. 0, with nothing changed, when the object's genus does
// not suit the role; else 1. Fatal for a role of 31 or more.
int Role_MarkObject(int32_t role, GObj gobj, GObj animationValue, int animate);
// Takes the object out of the role in the slots (the current sketch's); fatal when a
// single-object role names another object or the role is above 30.
void Role_UnmarkObject(RoleSlot* slots, int32_t role, GObj gobj);
// Unmarks every holder of the role.
void Role_UnmarkAll(int32_t role);
// (object, data) for each holder.
using RoleProc = void (*)(GObj gobj, void* data);
// Calls the procedure for the holder of a single-object role, when there is one, or for each
// holder of a temporary role in the order of the object list. The procedure may unmark.
void Role_ForAll(int32_t role, RoleProc proc, void* data);
// For roles 25..30 the number of holders, else 1 when the slot has a holder, else 0. 0
// without a current sketch.
int32_t Role_GetCount(int32_t role);
// Whether the object holds the temporary role (or, for roles 0..24, is the slot's holder).
int Role_IsMarked(int32_t role, GObj gobj);
// Whether the group the role belongs to is complete (its first role's state is 3).
int Role_IsPrimaryMarked(int32_t role);
// Whether marking the role completes a transformation's mark (the role table's last bit).
int RoleTable_IsTransformRole(int32_t role);
// Keeps the slots in step when the object leaves the sketch (0 disposed, 1 or 2 removed and
// kept for undo) or enters it (3).
void Role_StatusChanged(GObj gobj, int32_t state);
// Shows the marked objects of a completed role with the front end's role animation.
void AnimateRole(int32_t role, GObj value);

// The marked centre, else a centre taken from a marked angle, ratio or coordinate system
// (mode 1 tries the angles first, mode 2 the three-point angle last), else the point nearest
// the middle of the window, else a new free point there; it is shown and marked as the
// centre with animation when it was not the marked centre already. None only when no point
// can be made.
GObj Role_AutomarkCenter(int32_t mode);
// The marked mirror, else the straight or axis nearest the middle of the window, shown and
// marked with animation; none when the sketch has none.
GObj Role_AutomarkMirror();
// The marked coordinate system, else the best match (axis unit forms, then visibility),
// marked; else, with create, a new one. *outCreated is 1 when one was made or shown. The
// system form and the hints (optional) go to the creation of a new system.
GObj GetMarkedCoordSys(int32_t systemForm, int create, int* outCreated, const double* hint1, const double* hint2);
GObj GetMarkedCoordSysOfForm(int32_t formX, int32_t formY, int32_t systemForm, int create, int* outCreated,
                             const double* hint1, const double* hint2);
// The search behind both; with excludeMarked the marked system is not a candidate.
GObj FindOrCreateMarkedCoordSys(int32_t systemForm, int32_t formX, int32_t formY, int create, int* outCreated,
                                int excludeMarked, const double* hint1, const double* hint2);
