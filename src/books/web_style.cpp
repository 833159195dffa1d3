// How an exported object looks. Items are written only where they differ from what the
// viewer assumes: the page's own colours and text styles, the default point and line styles
// and the default opacities. A tool carries everything, since the page it is played on may
// have other defaults.
#include "books/web_style.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "books/font_io.h"
#include "books/json_writer.h"
#include "books/web_export_context.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/table_kind.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "paths/angle_marker.h"
#include "paths/path_api.h"
#include "paths/path_marker.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "graphing/style_metrics.h"
#include "mfs/mfs_style.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_fonts.h"
#include "porvane/text/utf8.h"
#include "sketch/drawing_layers.h"
#include "books/prefs.h"
#include "sketch/sketch.h"

namespace {

// Writes the "style" object of an exported object, and the colour and text style items that other
// exporters can share. WebExport_WriteStyle gathers the object's record, its kind's row and the
// run's context, then appends items in a fixed order: visibility and colour, label and text style,
// point and line style, and last the items of special kinds. Text styles go through
// output_MFSStyle and colours through WebExport_WriteColor. Page defaults come from gSketch, so it
// must be the sketch being written; tool mode bypasses the comparisons with page colours and text
// styles. After a writer error further items are skipped, but opened containers are still closed.
struct NamedColor {
  uint8_t red, green, blue;
  const char* name;
};

// The basic colour keywords of CSS.
constexpr NamedColor kNamedColors[] = {
    {0, 0, 0, "black"},      {192, 192, 192, "silver"}, {128, 128, 128, "gray"},  {255, 255, 255, "white"},
    {128, 0, 0, "maroon"},   {255, 0, 0, "red"},        {128, 0, 128, "purple"},  {255, 0, 255, "fuchsia"},
    {0, 128, 0, "green"},    {0, 255, 0, "lime"},       {128, 128, 0, "olive"},   {255, 255, 0, "yellow"},
    {0, 0, 128, "navy"},     {0, 0, 255, "blue"},       {0, 128, 128, "teal"},    {0, 255, 255, "aqua"},
};

// Indexed from 0 by the record's stroke, unlike the four text tables below, which WriteEnumItem
// indexes from 1.
constexpr const char* kLineStyles[] = {"dotted", "dashed", "solid"};
constexpr const char* kFontWeights[] = {"normal", "bold"};
constexpr const char* kFontStyles[] = {"normal", "italic"};
constexpr const char* kDecorations[] = {"none", "underline"};
constexpr const char* kOverMarks[] = {"none", "segment", "ray", "line", "arc", "hat"};

// Both tables are indexed from 0, and WriteKindItems checks the range before it looks a name up.
constexpr const char* kTickMarkStyles[] = {"Crossbar", "OpenArrow", "HollowArrow", "SolidArrow"};
constexpr const char* kNameOrigins[] = {"namedFromTemplate", "noVisibleName", "namedFromCustom", "namedFromLabel"};

// Point style, stroke and width all compare with this one index; for strokes, index 2 is "solid".
constexpr int32_t kDefaultStyleIndex = 2;  // the middle point style and line width

// The float bits of the default opacities of angle markers and interiors.
constexpr float kAngleMarkerDefaultOpacity = 0.24998855590820312f;
constexpr float kInteriorDefaultOpacity = 0.49999237060546875f;

// A writer without an export context counts as not being in tool mode, so only differences from
// the defaults are written.
bool ToolMode(const JSONWriter* writer) {
  const WebExportContext* context = WebExport_ContextOf(writer);
  return context && context->toolMode;
}

// Writes the enumeration name of a 1-based attribute value; values out of range write nothing.
template <size_t N>
int32_t WriteEnumItem(JSONWriter* w, const char* key, int32_t value, const char* const (&names)[N]) {
  // Value 0 means the attribute is not set, so names start at 1: for kFontWeights, 1 gives
  // "normal", 2 gives "bold", and 0 or 3 writes nothing and still succeeds.
  if (value < 1 || value > static_cast<int32_t>(N)) return 0;
  return JSON_WriteStringItem(w, key, names[value - 1]);
}

// The key and the value are two writes; the value is written only when the key succeeded.
int32_t WriteColorItem(JSONWriter* w, const char* key, OS_Color color) {
  JSONResult r;
  r << JSON_BeginKeyedItem(w, key);
  if (r.ok()) r << WebExport_WriteColor(w, color, 1);
  return r.code;
}

// The face inside a CSS family text ("\"face\", serif"), for comparing with a font name.
void FaceOfCSSFamily(const char16_t* css, char* face, size_t size) {
  // At most 256 UTF-16 units are converted, and a unit needs no more than 3 bytes in UTF-8, so 768
  // bytes is the most the text can take here.
  char utf8[1024];
  size_t units = 0;
  while (units < 256 && css[units]) ++units;
  if (Porv_UTF16ToUTF8(css, units, utf8, sizeof utf8) < 0) utf8[0] = 0;
  // The face is what stands between the first pair of double quotes. A family text without such a
  // pair, such as a bare serif, is taken whole.
  const char* begin = std::strchr(utf8, '"');
  const char* end = begin ? std::strchr(begin + 1, '"') : nullptr;
  if (begin && end)
    std::snprintf(face, size, "%.*s", static_cast<int>(end - begin - 1), begin + 1);
  else
    std::snprintf(face, size, "%s", utf8);
}

int32_t WriteFontFamily(JSONWriter* w, int32_t font, const char* defaultFontName) {
  // Without a default name the font goes out as an index. With one, the family text is written,
  // and only when its face differs from that name.
  if (!defaultFontName) return JSON_WriteIntegerItem(w, "font-family", Font_ExternalizePlatformFontToIndex(font));
  char16_t css[256] = {};
  OS_GetFontCSSFamily(css, font);
  char face[256];
  FaceOfCSSFamily(css, face, sizeof face);
  // The comparison ignores case, so a face that differs from the default only in capitals writes
  // no item.
  if (strcasecmp(face, defaultFontName) == 0) return 0;
  return JSON_WriteStringUTF16Item(w, "font-family", css);
}

// These kinds carry their text style directly in "style", and their colour comes from that text
// style instead of the record's colour.
bool IsTextKind(int32_t kind) { return kind == TextKind || kind == MeasureKind || kind == ExpressionKind; }

// A kind without the procedure has no abilities, so its opacity, point style, line style and width
// are left out.
int32_t Abilities(GObj gobj, const GObjKindRecord& row) {
  return row.GetFormattingAbilities ? row.GetFormattingAbilities(gobj) : 0;
}

// Whether the object's colour needs writing: objects of no colour class always, others
// where the page's colour for their class is another.
bool DiffersFromPageColor(GObj gobj, const GObjRecord* rec, const GObjKindRecord& row, bool toolMode) {
  // The slot picks one of the page's default colours. In tool mode or without a current sketch
  // there is nothing to compare with, so the colour is written.
  const int32_t slot = row.defaultColorClass ? row.defaultColorClass(gobj) : kNoDefaultColorClass;
  if (slot == kNoDefaultColorClass || toolMode || !gSketch) return true;
  // A slot outside the colour table must be caught before the lookup below; writing the colour is
  // the answer that loses nothing.
  if (slot < 0 || slot >= kSketchColorSlots) return true;
  return !OS_ColorsEqual(rec->color, gSketch->header.prefs.colors[slot]);
}

// Writes sizes taken from the metrics row of the point style, not the style's index, so the reader
// of the export needs no copy of that table.
int32_t WritePointStyle(JSONWriter* w, const GObjRecord* rec, bool toolMode) {
  const PointStyleMetrics& m = PointStyleMetrics_Row(rec->pointStyle);
  const bool notDefault = toolMode || rec->pointStyle != kDefaultStyleIndex;
  JSONResult r;
  switch (rec->kind) {
    case AngleMarkerKind:
      if (notDefault) r << JSON_WriteDoubleItem(w, "inner-radius", m.innerRadius);
      if (notDefault && r.ok()) r << JSON_WriteDoubleItem(w, "radial-spacing", m.radialSpacing);
      break;
    case CoordSysKind:
      // A coordinate system's default point style is 1, not kDefaultStyleIndex, so style 2 is
      // written here although a point would omit it.
      if (toolMode || rec->pointStyle != 1) r << JSON_WriteDoubleItem(w, "radius", m.dotRadius);
      break;
    case PointKind:
      if (notDefault) r << JSON_WriteDoubleItem(w, "radius", m.radius);
      break;
    // Other kinds with an adjustable point style have no assumed radius and write it even at the
    // default index.
    default: r << JSON_WriteDoubleItem(w, "radius", m.radius);
  }
  return r.code;
}

// Whether the button's label is "autostart" followed by a colon and a value.
bool LabelAsksAutostart(GObj button) {
  // Only a label the user typed can ask for this; a generated label that happens to read the same
  // does not.
  if (GObj_Deref(button)->label.state != kLabelState_UserAssigned) return false;
  char16_t label[256] = {};
  Label_GetLabelString(button, kLabelState_Unassigned, label, 256, 1);
  const char* prefix = "autostart";
  const char16_t* at = label;
  // Only the letters A to Z are folded to lower case. A label shorter than the prefix fails at its
  // terminating zero, so the loop does not run past the text.
  for (; *prefix; ++prefix, ++at) {
    const char16_t c = *at >= u'A' && *at <= u'Z' ? static_cast<char16_t>(*at - u'A' + u'a') : *at;
    if (c != static_cast<char16_t>(*prefix)) return false;
  }
  while (*at == u' ') ++at;
  // Spaces are allowed around the colon: "AutoStart : 5" passes, while "autostarted: 5" stops here
  // at the "e".
  if (*at != u':') return false;
  ++at;
  while (*at == u' ') ++at;
  // Something must follow the colon, so "autostart:" fails. The value itself is not parsed.
  return *at != 0;
}

// The items only particular kinds carry, after the point and line styles.
int32_t WriteKindItems(JSONWriter* w, GObj gobj, const GObjRecord* rec) {
  // The tests below are by kind, so an object of another kind adds nothing and the result stays 0.
  JSONResult r;
  if (rec->kind == PathMarkerKind) {
    const PathMarkerDefinition& d = PathMarker_Data(gobj)->def;
    if (d.style >= 0 && d.style < 4) r << JSON_WriteStringItem(w, "tick-mark-style", kTickMarkStyles[d.style]);
    if (r.ok()) r << JSON_WriteIntegerItem(w, "strokes", d.numTicks);
    if (r.ok()) r << JSON_WriteStringItem(w, "arrow-direction", d.direction ? "Forward" : "Backward");
  } else if (rec->kind == AngleMarkerKind) {
    const AngleMarkerData* d = AngleMarker_Data(gobj);
    // One stroke is the assumed count for angle markers and is omitted, whereas path markers write
    // their count each time.
    if (d->markCount != 1) r << JSON_WriteIntegerItem(w, "strokes", d->markCount);
    if (r.ok() && d->showDirection) r << JSON_WriteBoolItem(w, "show-angle-direction", 1);
  }
  if (r.ok() && rec->kind == AxisKind && Axis_Data(gobj)->trigUnits)
    r << JSON_WriteStringItem(w, "tickNumbering", "trigonometric");
  if (r.ok() && rec->kind == CoordSysKind) {
    // Any other grid style writes no "grid" item.
    const int32_t grid = CoordSys_Data(gobj)->gridStyle;
    if (grid == kGridStyle_Lines || grid == kGridStyle_Dotted)
      r << JSON_WriteStringItem(w, "grid", grid == kGridStyle_Lines ? "gridlines" : "dotted");
  }
  // Both tests are needed: the genus must be a single-valued measure and the kind must be one of
  // the two whose data Value_Data is asked for here.
  if (r.ok() && Genus_IsA(rec->genus, UniMeasure_Genus) && (rec->kind == MeasureKind || rec->kind == ExpressionKind)) {
    const ValueKindData* v = Value_Data(gobj);
    r << JSON_WriteIntegerItem(w, "precision", v->precision);
    if (r.ok() && v->nameOrigin >= 0 && v->nameOrigin < 4)
      r << JSON_WriteStringItem(w, "nameOrigin", kNameOrigins[v->nameOrigin]);
    if (r.ok() && rec->kind == ExpressionKind && IsActualParameter(gobj) && Expression_Data(gobj)->contenteditable)
      r << JSON_WriteBoolItem(w, "contenteditable", 1);
  }
  return r.code;
}

// For these objects stroke and width are written even at index 2, because the default for ordinary
// lines is not assumed for them.
bool AlwaysWritesLine(const GObjRecord* rec) {
  return rec->kind == IterateImageKind || rec->kind == SamplerKind || Genus_IsA(rec->genus, FunctionPlot_Genus) ||
         Genus_IsA(rec->genus, ParametricPlot_Genus);
}

}  // namespace

int32_t WebExport_WriteColor(JSONWriter* writer, OS_Color color, int32_t useNames) {
  // Red is the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128 and blue 255,
  // written as "rgb(0,128,255)".
  const int red = static_cast<int>(color & 0xFF), green = static_cast<int>((color >> 8) & 0xFF),
            blue = static_cast<int>((color >> 16) & 0xFF);
  if (useNames) {
    // Only an exact match takes a name, so 255,0,0 becomes "red" and 254,0,0 stays in the rgb
    // form.
    for (const NamedColor& named : kNamedColors)
      if (named.red == red && named.green == green && named.blue == blue) return JSON_WriteString(writer, named.name);
  }
  char text[48];
  // The quotes are part of the text because it goes out through JSON_WriteRaw. The longest form,
  // with three components of 255, takes 18 characters.
  std::snprintf(text, sizeof text, "\"rgb(%d,%d,%d)\"", red, green, blue);
  return JSON_WriteRaw(writer, text);
}

int32_t output_MFSStyle(JSONWriter* writer, const MFS_Style* style, const MFS_Style* defaultStyle,
                        const char* defaultFontName) {
  const bool toolMode = ToolMode(writer);
  // An attribute of 0 is not set and is not written, even in tool mode. With a default of 12, size
  // 12 is omitted on a page but written for a tool, and size 14 is written for both.
  const auto wanted = [&](int32_t attribute) {
    const int16_t value = style->attr[attribute];
    return value != 0 && (toolMode || !defaultStyle || value != defaultStyle->attr[attribute]);
  };
  JSONResult r;
  if (wanted(kMFSStyle_Font)) r << WriteFontFamily(writer, style->attr[kMFSStyle_Font], defaultFontName);
  if (r.ok() && wanted(kMFSStyle_Size)) r << JSON_WriteIntegerItem(writer, "font-size", style->attr[kMFSStyle_Size]);
  if (r.ok() && wanted(kMFSStyle_Weight))
    r << WriteEnumItem(writer, "font-weight", style->attr[kMFSStyle_Weight], kFontWeights);
  if (r.ok() && wanted(kMFSStyle_Slant))
    r << WriteEnumItem(writer, "font-style", style->attr[kMFSStyle_Slant], kFontStyles);
  if (r.ok() && wanted(kMFSStyle_Underline))
    r << WriteEnumItem(writer, "text-decoration", style->attr[kMFSStyle_Underline], kDecorations);
  // The mark over the text travels under the key the viewer reads for it.
  if (r.ok() && wanted(kMFSStyle_Overline))
    r << WriteEnumItem(writer, "letter-spacing", style->attr[kMFSStyle_Overline], kOverMarks);
  // The three colour components are treated as one attribute, and red stands for them all: red 0
  // means that the style sets no colour.
  if (r.ok() && style->attr[kMFSStyle_Red] != 0) {
    const bool same = defaultStyle && style->attr[kMFSStyle_Red] == defaultStyle->attr[kMFSStyle_Red] &&
                      style->attr[kMFSStyle_Green] == defaultStyle->attr[kMFSStyle_Green] &&
                      style->attr[kMFSStyle_Blue] == defaultStyle->attr[kMFSStyle_Blue];
    // One differing component is enough to write the whole colour, since the item cannot carry a
    // single component.
    if (toolMode || !same) {
      Porvane_Assert(style->attr[kMFSStyle_Green] != 0, 1,
                     "output_MFSStyle - Must specify all RGB components, or none (here red but not green");
      Porvane_Assert(style->attr[kMFSStyle_Blue] != 0, 1,
                     "output_MFSStyle - Must specify all RGB components, or none (here red but not blue");
      OS_Color color = 0;
      OS_GetStyleColor(style, &color);
      r << WriteColorItem(writer, "color", color);
    }
  }
  return r.code;
}

// Calls the helpers above in output order. Text kinds, action buttons and tables each get their
// text style in a branch of their own, compared with the page style of their text type.
int32_t WebExport_WriteStyle(JSONWriter* writer, GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const GObjKindRecord& row = GObjKind_Row(rec->kind);
  const WebExportContext* context = WebExport_ContextOf(writer);
  const bool toolMode = context && context->toolMode;
  const int32_t abilities = Abilities(gobj, row);
  const bool text = IsTextKind(rec->kind);
  JSONSavedState style{};
  JSON_Container(writer, &style, "style", kJSON_BeginObject);
  JSONResult r;
  if (rec->hidden) r << JSON_WriteBoolItem(writer, "hidden", 1);
  if (r.ok() && !rec->arrowSelectable) r << JSON_WriteBoolItem(writer, "selectable", 0);
  if (r.ok() && rec->traced) r << JSON_WriteBoolItem(writer, "traced", 1);
  // Text kinds take their colour from the text style below, and tables write theirs as
  // "border-color", so both are left out here.
  if (r.ok() && !text && !Genus_IsA(rec->genus, Table_Genus) && DiffersFromPageColor(gobj, rec, row, toolMode))
    r << WriteColorItem(writer, "color", rec->color);
  if (r.ok() && (abilities & isOpacityAdjustable_FormatAbility)) {
    // The comparison is exact: an angle marker at precisely 0.25 does not equal the constant and
    // is written.
    const bool atDefault = (rec->kind == AngleMarkerKind && rec->opacity == kAngleMarkerDefaultOpacity) ||
                           (Genus_IsA(rec->genus, Interior_Genus) && rec->opacity == kInteriorDefaultOpacity);
    if (toolMode || !atDefault) r << JSON_WriteDoubleItem(writer, "opacity", static_cast<double>(rec->opacity));
  }
  // The order is written only for objects of layer class 1.
  if (r.ok() && GObj_GetLayerClass(gobj) == 1) r << JSON_WriteIntegerItem(writer, "layerOrder", rec->layerOrder);
  if (r.ok() && (rec->styleFlags & 1)) r << JSON_WriteBoolItem(writer, "framePerimeter", 1);
  const bool axis = rec->kind == AxisKind;
  // An axis writes its "label" object even with the label hidden, so that its text style is
  // carried. Other objects need a shown label that the run has already written to the entry.
  if (r.ok() && ((context && context->labelWritten && rec->label.shown) || axis)) {
    JSONSavedState label{};
    JSON_Container(writer, &label, "label", kJSON_BeginObject);
    r << JSON_WriteBoolItem(writer, "showLabel", rec->label.shown ? 1 : 0);
    if (r.ok() && rec->label.shown) {
      r << JSON_WriteIntegerItem(writer, "labelOffsetX", rec->label.offsetX);
      if (r.ok()) r << JSON_WriteIntegerItem(writer, "labelOffsetY", rec->label.offsetY);
      // Along a path the label sits at a parameter, which the viewer reads as a user value.
      const PathKindProcs* path = PathAPI_RowOf(gobj);
      // This needs a path kind that can convert its parameter and a label that has been placed
      // along the path; otherwise the two offsets alone give the position.
      if (r.ok() && path && path->getUserValueFromParameter && rec->label.position != kLabelPositionUnplaced)
        r << JSON_WriteDoubleItem(writer, "labelParam", path->getUserValueFromParameter(gobj, rec->label.position));
    }
    if (r.ok()) {
      MFS_Style page{};
      TextType_GetStyle(&page, axis ? kTextType_Axis : kTextType_Label, gSketch);
      r << output_MFSStyle(writer, &rec->textStyle, &page, nullptr);
    }
    // The container is closed even when an item inside it failed, and the first error is kept over
    // the one from closing.
    const int32_t end = JSON_Container(writer, &label, "label", kJSON_EndObject);
    if (r.ok()) r << end;
  }
  if (r.ok() && text) {
    MFS_Style page{};
    // A text type outside 0 to 5 falls back to the measure style, so TextType_GetStyle gets a type
    // within that range.
    const int32_t type = row.textType >= 0 && row.textType < 6 ? row.textType : kTextType_Measure;
    TextType_GetStyle(&page, type, gSketch);
    r << output_MFSStyle(writer, &rec->textStyle, &page, nullptr);
  }
  if (r.ok() && rec->kind == ActionKind) {
    // "autostart" belongs to "style" itself and so comes before the nested label is opened.
    if (LabelAsksAutostart(gobj)) r << JSON_WriteBoolItem(writer, "autostart", 1);
    JSONSavedState label{};
    JSON_Container(writer, &label, "label", kJSON_BeginObject);
    MFS_Style page{};
    TextType_GetStyle(&page, kTextType_Button, gSketch);
    if (r.ok()) r << output_MFSStyle(writer, &rec->textStyle, &page, nullptr);
    const int32_t end = JSON_Container(writer, &label, "label", kJSON_EndObject);
    if (r.ok()) r << end;
  }
  if (r.ok() && rec->kind == TableKind) {
    MFS_Style page{};
    TextType_GetStyle(&page, kTextType_Table, gSketch);
    // A table without a text style record of its own writes no text items, but its border colour
    // is still considered below.
    if (const MFS_Style* own = Table_GetTextStyleRecord(gobj)) r << output_MFSStyle(writer, own, &page, nullptr);
    const int32_t slot = TableKind_DefaultColorSlot(gobj);
    const bool differs = toolMode || !gSketch || slot < 0 || slot >= kSketchColorSlots ||
                         !OS_ColorsEqual(rec->color, gSketch->header.prefs.colors[slot]);
    if (r.ok() && differs) r << WriteColorItem(writer, "border-color", rec->color);
  }
  if (r.ok() && (abilities & isPointStyleAdjustable_FormatAbility)) r << WritePointStyle(writer, rec, toolMode);
  const bool lineAlways = AlwaysWritesLine(rec);
  // The range test guards the lookup in kLineStyles. On a page a plain segment with stroke 1
  // writes "dashed" and with stroke 2 writes nothing; a tool writes "solid" for stroke 2.
  if (r.ok() && (abilities & isStrokeAdjustable_FormatAbility) &&
      (toolMode || lineAlways || rec->stroke != kDefaultStyleIndex) && rec->stroke >= 0 && rec->stroke < 3)
    r << JSON_WriteStringItem(writer, "line-style", kLineStyles[rec->stroke]);
  // The item holds the pen width from the metrics row, not the width's index.
  if (r.ok() && (abilities & isWidthAdjustable_FormatAbility) &&
      (toolMode || lineAlways || rec->width != kDefaultStyleIndex))
    r << JSON_WriteDoubleItem(writer, "width", LineWeightMetrics_Row(rec->width).penWidth);
  if (r.ok()) r << WriteKindItems(writer, gobj, rec);
  // Both radii follow from the line width and are written even when "width" itself was omitted as
  // the default.
  if (r.ok() && (Genus_IsA(rec->genus, PointLocus_Genus) || Genus_IsA(rec->genus, FunctionPlot_Genus) ||
                 Genus_IsA(rec->genus, ParametricPlot_Genus))) {
    const LineWeightMetrics& m = LineWeightMetrics_Row(rec->width);
    r << JSON_WriteDoubleItem(writer, "endpointRadius", m.endpointRadius);
    if (r.ok()) r << JSON_WriteDoubleItem(writer, "arrowheadRadius", m.arrowheadRadius);
  }
  const int32_t end = JSON_Container(writer, &style, "style", kJSON_EndObject);
  // An item's error takes precedence; the result of closing "style" counts only when every item
  // succeeded.
  return r.ok() ? end : r.code;
}
