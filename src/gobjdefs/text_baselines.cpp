// Least form of text baselines: the top of each text's bounds.
#include "gobjdefs/text_baselines.h"

#include "gobjdefs/genus_table.h"
#include "porvane/debug/porv_assert.h"

void GetTextGObjBaselines(GObj left, GObj right, INT_Coord* leftBaseline, INT_Coord* rightBaseline) {
  Porvane_Assert(GObj_Deref(left)->genus == Text_Genus, 2, "GetTextGObjBaselines with non-text left gobj.");
  Porvane_Assert(GObj_Deref(right)->genus == Text_Genus, 2, "GetTextGObjBaselines with non-text right gobj.");
  *leftBaseline = GObj_Deref(left)->bounds.top;
  *rightBaseline = GObj_Deref(right)->bounds.top;
}
