// Text-tool clicks, least form. What a press on an object does (label toggles, editing
// captions and values) needs captions and edit sessions and comes with them; the empty-space
// and label cases only need the mouse state.
#include "sketch/sketch_text_clicks.h"

#include "dialogs/properties_dialog.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"

namespace {
constexpr int32_t kLabelPropertiesPage = 1;
}  // namespace

void HandleTextToolMousePress(uint32_t point, bool doubleClick) {
  if (gSketch->editSession) {
    SendClickToMfsSession(&point, gSketch->editSession, 0);
    return;
  }
  const INT_Point at = MousePoint_Point(point);
  const GObj labelled = GObjHit_FindLabelAt(at);
  if (labelled) {
    if (doubleClick) {
      Dlg_InvokePropertiesDialog(labelled, kLabelPropertiesPage, 0, nullptr);
      SketchMouse_ConsumeClick();
    } else {
      SketchMouse_BeginLabelDrag(labelled, point);
    }
    return;
  }
  uint8_t subregion = 0;
  GObj hit = GObjectHit(at, nullptr, 1, &subregion, nullptr);
  if (hit) {
    const int32_t textType = GObjKind_Row(GObj_Deref(hit)->kind).textType;
    if (textType == kTextType_Table || textType == kTextType_None) hit = kNullMemRef;
  }
  if (!hit || (subregion & (kSubregion_OnLabel | kSubregion_OnTickLabel))) {
    if (!doubleClick) {
      SketchMouse_BeginPotentialCaption(point);
    } else if (!hit || (subregion & kSubregion_OnTickLabel)) {
      Caption_CommenceNewCaptionEditing(at.x, at.y, 0, 0);
    } else {
      Porvane_Assert(false, 1, "HandleTextToolMousePress() double click on a label region.");
    }
  }
}

void SendClickToMfsSession(const uint32_t*, MemRef, uint16_t) {}

void SketchMouseDoubleClick(uint16_t modifiers, uint32_t point) {
  const uint16_t handedOn = static_cast<uint16_t>((modifiers & ~kMouseMod_DoubleClick) | kMouseMod_FromDoubleClick);
  SketchMouseAt(handedOn, point);
  SketchMouseDown(handedOn, point);
}
