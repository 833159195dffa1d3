/*
 * Fills the eight option cells of one animated object with starting values, encoding the reals in
 * packed form.
 */
#include "gobjdefs/anim_action.h"

#include "porvane/geometry/packed_real.h"

void AnimAction_InitRootOptions(WebCell options[kAnimOptionCells]) {
  static const double kReals[4] = {3, 0, 0, 100};
  options[kAnimOption_Direction] = 0;
  for (int32_t i = 0; i < 4; ++i) options[1 + i] = EncodeDoubleAsLong_UTIL(kReals[i]);
  for (int32_t i = 5; i < kAnimOptionCells; ++i) options[i] = 0;
}
