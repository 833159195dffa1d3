// The label record's storage: a text inline or in a block, and a notation tree made on
// demand. Whoever holds a record frees it through Label_DisposeLabelData.
#include "labels/label_data.h"

#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"

void Label_DisposeLabelData(LabelData* label) {
  label->shown = 0;
  if (label->length > 0) {
    Porvane_Assert(label->text.block != nullptr, 2, "Label: SetLongLabel found a MemNil long label.");
    Porv_free(label->text.block);
    label->text.block = nullptr;
  }
  label->length = 0;
  if (label->labelMFS) MFS_DisposeSubexpression(label->labelMFS);
  label->labelMFS = kNullMemRef;
}
