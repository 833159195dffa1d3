#include "gobjdefs/meta_text.h"

#include "calc/value_kinds.h"
#include "gobjdefs/kind_table.h"
#include "mfs/mfs_node.h"

int MetaTextGObj_MouseInInlineEditFrame(GObj, INT_Point, int32_t*) { return 0; }

MetaTextData* MetaText_Data(GObj gobj) {
  switch (GObj_Deref(gobj)->kind) {
    case TextKind:
      return GObj_KindData<MetaTextData>(gobj);
    case MeasureKind:
    case ExpressionKind:
      return &Value_Data(gobj)->text;
    default:
      return nullptr;
  }
}

void MetaText_preDispose(GObj gobj) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text || !text->root || GObj_Deref(gobj)->isClone) return;
  MFS_DisposeSubexpression(text->root);
  text->root = kNullMemRef;
}

void MetaTextGObj_RenderComponentFrames(OS_DrawingWindow*, GObj) {}
