// Text styles. A style is the 22-byte notation style; an object's own copy lives in its
// header, and the defaults in the preferences the sketch copied at its creation.
#include "gobjdefs/text_styles.h"

#include "gobjdefs/table_kind.h"

#include "books/prefs.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/table_kind.h"
#include "gobjdefs/text_kind.h"
#include "graphing/axis_kind.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_style_node.h"
#include "porvane/os/os_mfs.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

void TextType_GetStyle(MFS_Style* out, int32_t textType, const Sketch* sketch) {
  Porvane_Assert(textType >= 0 && textType < kTextTypeStyleCount, 2, "TextType_GetStyle passed a bogus iTextType");
  *out = sketch ? sketch->header.prefs.textStyles[textType] : gPrefs.sketch.textStyles[textType];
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

namespace {

constexpr int16_t kFontSizeSteps[] = {8, 9, 10, 12, 14, 16, 18, 24, 36, 48, 64, 72, 128};
constexpr int32_t kStepCount = static_cast<int32_t>(sizeof kFontSizeSteps / sizeof kFontSizeSteps[0]);
constexpr int32_t kColorAttributes[] = {kMFSStyle_Red, kMFSStyle_Green, kMFSStyle_Blue};

// The style's set attributes replace the target's; the rest stay.
void OverlayStyle(MFS_Style* target, const MFS_Style* style) {
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i)
    if (style->attr[i]) target->attr[i] = style->attr[i];
}

void MakeDefault(MFS_Style* defaultStyle, const MFS_Style* style) { MFS_Style_Cascade(defaultStyle, style, defaultStyle); }

// Every size the tree sets for a part of its text takes the step too, so that a caption
// of mixed sizes grows or shrinks as a whole.
void StepTreeSizes(MemRef node, int32_t step) {
  for (; node; node = MFS_Node(node)->nextSibling) {
    if (MFS_Node(node)->kind == kMFSKind_Style) {
      const int16_t size = StyleNode_GetStyle(node)->attr[kMFSStyle_Size];
      if (size > 0) StyleNode_SetSingleStyle(node, kMFSStyle_Size, static_cast<int16_t>(GObj_IncreaseFontSize(size, step)));
    }
    StepTreeSizes(MFS_Node(node)->firstChild, step);
  }
}

// The kind data's copy of the style, and a caption's tree, take what the header took: the
// text is drawn from them.
void ApplyToText(GObj gobj, int32_t type, const MFS_Style* style, int32_t step) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text) return;
  // The drawn style's size is that of the text that sets none of its own: it steps from
  // itself, even when the text's parts differ and the object has no one size.
  int16_t& size = text->style.attr[kMFSStyle_Size];
  if (step && size > 0) size = static_cast<int16_t>(GObj_IncreaseFontSize(size, step));
  if (!text->root) return;
  OverlayStyle(&text->style, style);
  if (type == kTextType_Caption) {
    // A caption on one line stays on one line: its margin was its width, and it is again.
    const bool oneLine = StackNode_IsFittedToOneLine(text->root) != 0;
    if (step) StepTreeSizes(text->root, step);
    if (!MFS_Style_IsEmpty(style)) {
      OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
      const MFSDrawContext context = MFS_MakeDrawContext(port, &text->style);
      MFS_EnsureMeasured(text->root, &context);
      const int32_t tokens = MFS_Node(text->root)->metrics.tokenCount;
      if (tokens > 0) MFS_ApplyStyleToTokenRange(&text->root, &context, 0, tokens, style);
      OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
      text = MetaText_Data(gobj);
    }
    if (oneLine) StackNode_RefitMarginToOneLine(&text->root);
  }
  MFS_MarkSubtreeMetricsDirty(text->root);
}

}  // namespace

void TextType_DynamicStyleHasChanged(int32_t textType, const MFS_Style* style) {
  if (!gSketch) {
    Porvane_Assert(0, 1, "TextType_DynamicStyleHasChanged called with no gSketch - can't update the style preference.");
    return;
  }
  Porvane_Assert(textType >= 0 && textType < kTextTypeStyleCount, 2, "TextType_GetStyle passed a bogus iTextType");
  if (gSketch->header.prefs.updateStyles) MakeDefault(&gSketch->header.prefs.textStyles[textType], style);
  if (gPrefs.sketch.updateStyles) MakeDefault(&gPrefs.sketch.textStyles[textType], style);
}

int32_t GObj_IncreaseFontSize(int32_t size, int32_t step) {
  Porvane_Assert(step == 1 || step == -1, 2,
                 "GObj_IncreaseFontSize() currently only recognizes single-unit font size adjustments.");
  if (step > 0) {
    // The step above the largest step not greater than the size.
    int32_t i = kStepCount - 1;
    while (i >= 0 && kFontSizeSteps[i] > size) --i;
    if (i < 0) return kFontSizeSteps[0];
    return i + 1 < kStepCount ? kFontSizeSteps[i + 1] : (size > kFontSizeSteps[kStepCount - 1] ? size : kFontSizeSteps[i]);
  }
  // The step below the smallest step not less than the size.
  int32_t i = 0;
  while (i < kStepCount && kFontSizeSteps[i] < size) ++i;
  if (i == kStepCount) return kFontSizeSteps[kStepCount - 1];
  return i > 0 ? kFontSizeSteps[i - 1] : (size < kFontSizeSteps[0] ? size : kFontSizeSteps[0]);
}

void GObj_ApplyTextStyle(GObj gobj, const MFS_Style* style, int32_t step) {
  Porvane_Assert(!(style->attr[kMFSStyle_Size] != 0 && step != 0), 2,
                 "GObj_ApplyTextStyle() called with both an absolute and a relative font size.");
  Sketch_InvalidateGObj(gobj);
  GObjRecord* rec = GObj_Deref(gobj);
  OverlayStyle(&rec->textStyle, style);
  const int32_t type = GObjKind_Row(rec->kind).textType;
  const bool text = type == kTextType_Caption || type == kTextType_Measure;
  // A text of mixed sizes has no common size (0); a step leaves it mixed, not at the
  // smallest size.
  int16_t& size = rec->textStyle.attr[kMFSStyle_Size];
  if (step && (size > 0 || !text)) size = static_cast<int16_t>(GObj_IncreaseFontSize(size, step));
  if (text) {
    // The text's colour is the object's colour.
    bool colored = false;
    for (int32_t a : kColorAttributes) colored = colored || style->attr[a] != 0;
    OS_Color color;
    if (colored && OS_GetStyleColor(&rec->textStyle, &color)) rec->color = color;
    ApplyToText(gobj, type, style, step);
    rec = GObj_Deref(gobj);
  } else if (type > kTextType_Axis) {
    Porvane_Assert(0, 1, "GObj_ApplyTextStyle() doesn't recognize this textType.");
  }
  GObj_UpdateTextDimensions(gobj, 0);
  if (type == kTextType_Label || type == kTextType_Axis) Label_Constrain(gobj);
  if (rec->relation == PeggedText_C)
    GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
  else
    Sketch_InvalidateGObj(gobj);
}

void GObj_UpdateTextDimensions(GObj gobj, int invalidate) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->SObjIndex != kNotAScriptObject) return;
  const int32_t type = GObjKind_Row(rec->kind).textType;
  Porvane_Assert(type < 7, 2, "GObj_UpdateTextDimensions() called on a GObj which implements no text method.");
  const auto redraw = [&] {
    if (type == kTextType_Label || type == kTextType_Axis) Label_InvalidateLabelRect(gobj);
    if (type != kTextType_Label) Sketch_InvalidateGObj(gobj);
  };
  if (invalidate) redraw();
  if (type == kTextType_Label) Label_UpdateLabelDimensions(gobj);
  // An axis measures its tick labels in a style derived from its own, then its label.
  if (type == kTextType_Axis && rec->kind == AxisKind) AxisKind_UpdateTextDimensions(gobj);
  if (type == kTextType_Caption && rec->kind == TextKind && MetaText_Data(gobj)->root)
    CaptionTextType_UpdateGObjTextDimensions(gobj);
  // A value whose kind has not built its text yet has nothing to measure.
  if (type == kTextType_Measure && MetaText_Data(gobj) && MetaText_Data(gobj)->root)
    MeasureTextType_UpdateGObjTextDimensions(gobj);
  if (type == kTextType_Table && rec->kind == TableKind) Table_RemeasureAllCells(gobj);
  if (type == kTextType_Button && rec->kind == ActionKind) ActionButton_UpdateTextDimensions(gobj);
  if (invalidate) redraw();
}
