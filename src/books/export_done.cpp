/*
 * Warns when the object's kind has text methods of its own, then has the text dimensions worked
 * out again regardless.
 */
#include "books/export_done.h"

#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "porvane/debug/porv_assert.h"

void Generic_ExportDone(GObj gobj) {
  Porvane_Assert(GObjKind_Row(GObj_Deref(gobj)->kind).textMethods == nullptr, 1,
                 "Generic_ExportDone called for an MFS object.");
  GObj_UpdateTextDimensions(gobj, 0);
}
