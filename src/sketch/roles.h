// Roles, in the least form object creation and disposal need until roles can be marked:
// the slots follow objects that leave and re-enter the sketch, and temporary roles are
// dropped when their holder leaves.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

constexpr int32_t kFirstTemporaryRole = 25;
constexpr int32_t kLastTemporaryRole = 30;
constexpr int32_t kSingleRoleCount = 25;
constexpr int32_t kRoleBit_SingleRole = 0x8000;
// The role of the marked coordinate system, and the state of a marked single-object role.
constexpr int32_t kRole_CoordSys = 24;
constexpr int32_t kRoleState_Marked = 3;

// Keeps the current sketch's slots in step when the object leaves the sketch (0 disposed;
// 1 or 2 removed and kept for undo) or enters it (3).
void Role_StatusChanged(GObj gobj, int32_t state);
// The number of objects of the current sketch holding a temporary role (25..30); 0 for any
// other role or without a current sketch.
int Role_CountTemporaryHolders(int32_t role);
