// Role slots following their holders. Single-object roles keep their holder while it is
// out of the sketch for undo (states 1 and 2) and are marked again when it returns (3);
// disposal empties them. Temporary roles are counts, dropped as soon as a holder leaves.
#include "sketch/roles.h"

#include "porvane/debug/porv_assert.h"
#include "scripts/script_view.h"
#include "sketch/sketch.h"

void Role_StatusChanged(GObj gobj, int32_t state) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->roleBits || !gSketch) return;
  Porvane_Assert(state >= 0 && state <= 3, 2, "Role_StatusChanged called with an illegal state parameter.");
  bool holdsSlot = false;
  if (rec->roleBits & kRoleBit_SingleRole)
    for (int32_t role = 0; role < kSingleRoleCount; ++role) {
      RoleSlot& slot = gSketch->roles[role];
      if (slot.holderOrCount != gobj) continue;
      holdsSlot = true;
      if (state == 0)
        slot = RoleSlot{kNullMemRef, 0};
      else
        slot.state = state;
    }
  if (state == 3 && !holdsSlot) rec->roleBits &= ~kRoleBit_SingleRole;
  if (state == 3) return;
  for (int32_t role = kFirstTemporaryRole; role <= kLastTemporaryRole; ++role) {
    const int32_t bit = 1 << (role - kFirstTemporaryRole);
    if (!(rec->roleBits & bit)) continue;
    if (role == kLastTemporaryRole && !ScriptView_SteppedMatchChangingStatus(gobj, state)) continue;
    --gSketch->roles[role].holderOrCount;
    rec->roleBits &= ~bit;
  }
}

int Role_CountTemporaryHolders(int32_t role) {
  if (!gSketch || role < kFirstTemporaryRole || role > kLastTemporaryRole) return 0;
  return static_cast<int>(gSketch->roles[role].holderOrCount);
}
