#include "sketch/sketch_mfs_session.h"

#include "app/color_commands.h"
#include "books/book.h"
#include "gobjdefs/kind_table.h"
#include "mfs/mfs_edit.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

int32_t Sketch_MFS_StartGObjSession(uint32_t, int32_t, int32_t, int32_t) { return 0; }

void SketchMFS_IdleTick(MemRef session) {
  if (MFS_EditContext* edit = MFS_Edit_FromHandle(session)) MFS_Edit_BlinkCaret(edit);
}

int SketchMFS_GetSessionRect(MemRef, INT_Rect*) { return 0; }

int Sketch_MFS_IsSessionActive() { return gFrontmostSketch && gFrontmostSketch->editSession ? 1 : 0; }

int SketchMFS_SessionHasSelectedRange(MemRef) { return 0; }

int Sketch_MFS_CommonStyle(MFS_Style* style) {
  if (!gFrontmostSketch || Sketch_MFS_IsSessionActive()) return 0;
  bool first = true;
  for (GObj g = gFrontmostSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    const GObjRecord* rec = GObj_Deref(g);
    if (GObjKind_Row(rec->kind).textType == kTextType_None) continue;
    MFS_Style_Intersect(style, &rec->textStyle, first ? 1 : 0);
    first = false;
  }
  if (!first && style->attr[kMFSStyle_Size] < 0)
    Porvane_Assert(0, 1, "Sketch_MFS_CommonStyle returned a negative font size.");
  return first ? 0 : 1;
}

void Sketch_MFS_ApplyColor(OS_Color color, int32_t keepDefaults) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 2, "Sketch_MFS_ApplyColor called without a front sketch.");
    return;
  }
  Sketch* previous = nullptr;
  Sketch_activate(gFrontmostSketch, &previous);
  Color_ApplyColorToSelection(color, keepDefaults);
  Sketch_activate(previous, nullptr);
  if (gFrontmostBook) Book_MarkModified(gFrontmostBook, 1);
}

void SketchMFS_MidEdit_NotifyRemanufacturedMetaTextGObj(uint32_t) {}
