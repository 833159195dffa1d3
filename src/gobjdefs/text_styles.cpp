// Text styles. A style is the 22-byte notation style; an object's own copy lives in its
// header, and the defaults in the preferences the sketch copied at its creation.
#include "gobjdefs/text_styles.h"

#include "books/prefs.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"

void TextType_GetStyle(MFS_Style* out, int32_t textType, const Sketch* sketch) {
  Porvane_Assert(textType >= 0 && textType < kTextTypeStyleCount, 2, "TextType_GetStyle passed a bogus iTextType");
  *out = sketch ? sketch->header.prefs.textStyles[textType] : gGlobalPrefs.sketch.textStyles[textType];
}

void GObj_SetGObjTextStyle(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  const GObjKindRecord& row = GObjKind_Row(rec->kind);
  const int32_t type = row.textType;
  if (type == kTextType_None) {
    Porvane_Assert(0, 1, "GObj_SetGObjTextStyle(): someone is requesting we set a style on a NoText GObj!");
    return;
  }
  if (type >= kTextTypeStyleCount) {
    Porvane_Assert(0, 1,
                   "GObj_SetDefaultTextStyle() detects a new textType and needs to know whether changes to GObjColor "
                   "recolor textStyle for this type.");
    return;
  }
  TextType_GetStyle(&rec->textStyle, type, gSketch);
  if (type != kTextType_Caption && type != kTextType_Measure) return;
  // Captions and values are drawn in their text's colour, so the style carries the colour.
  const int32_t colorClass = row.defaultColorClass ? row.defaultColorClass(gobj) : kNoDefaultColorClass;
  Porvane_Assert(colorClass != kUncolorableObjectColorSentinel, 1,
                 "GObj_InitializeDefaultTextStyle() not expecting to see kUncolorableObjectColorSentinel");
  if (colorClass != kNoDefaultColorClass && colorClass >= 0 && colorClass < kSketchColorSlots)
    OS_SetStyleColor(gSketch->header.prefs.colors[colorClass], &rec->textStyle);
}
