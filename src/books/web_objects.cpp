// The object entries of the web export and the items of buttons, samplers and tables.
// Invariants: an object is referred to only by its export number (its traversal stamp, set
// for the whole run before anything is written), and writing an entry changes the document
// only by promoting labels it reads; a hide/show button's messages are computed, never made
// by toggling the button.
#include "books/web_objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "books/book.h"
#include "books/json_writer.h"
#include "books/picture_io.h"
#include "books/web_construction.h"
#include "books/web_export_context.h"
#include "books/web_style.h"
#include "books/embedded_text.h"
#include "calc/calc_tokens.h"
#include "calc/expression_texts.h"
#include "calc/value_kinds.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/table_kind.h"
#include "graphing/coord_sys.h"
#include "iterate/iterate_map_data.h"
#include "labels/label.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "paths/path_api.h"
#include "paths/path_marker.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/affine.h"
#include "porvane/geometry/packed_real.h"
#include "porvane/text/utf16char.h"
#include "porvane/web.h"
#include "sketch/sketch.h"

namespace {

// The result when a buffer cannot be allocated or an expression tree cannot be duplicated.
constexpr int32_t kErrMemory = 100;
// The size, in UTF-16 units, of the label buffers in this file; it is passed along with each
// buffer, so a label buffer must be declared with this length.
constexpr int32_t kLabelUnits = 260;

// Indexed directly by an object's kind in output_gobj, so the order must follow the kind numbers.
// The array size is fixed: a kind added without a name here would leave a null entry at the end.
constexpr const char* kKindNames[kGObjKindCount] = {
    "Text",   "Point",        "Straight", "Circle",  "Polygon", "CircleInterior", "Sampler",
    "Measure", "CoordSys",    "Axis",     "Button",  "Expression", "Arc",        "ArcInterior",
    "Map",    "IterateImage", "Picture",  "Table",   "AngleMarker", "PathMarker"};

// Indexed by genus number, for single genera only. GenusName first climbs from a union genus to
// one below kFirstMultiGenus, so the table needs no names for unions, but its order must follow
// the genus numbers.
constexpr const char* kGenusNames[kFirstMultiGenus] = {
    "No", "Object", "gObject", "TransformableNonPath", "Point", "Path", "TransformablePath", "Straight",
    "Curved", "Interior", "PointOnPath", "Midpoint", "Line", "Ray", "Segment", "Polygon", "CircleInt", "Text",
    "Measure", "Caption", "Action", "MultiMeasure", "Circle", "MetaArc", "SimpleArc", "ArcInterior", "ArcSector",
    "ArcSegment", "UniMeasure", "Coordinate", "Equation", "LinearEquation", "QuadraticEquation", "Axis", "CoordSys",
    "UnitPoint", "OriginPoint", "PointLocus", "Envelope", "Bisector", "Intersection", "Parallel", "Perpendicular",
    "DistanceMeasure", "AngleMeasure", "AreaMeasure", "ScalarMeasure", "Triangle", "Quadrilateral", "Pentagon",
    "Hexagon", "IterateMap", "IterateImage", "PlottedPoint", "Function", "FunctionPlot", "CompositeText",
    "MetaDerivative", "ExactDerivative", "ApproxDerivative", "DataFunction", "ImportedObject", "ImportedPicture",
    "Drawing", "ScalarParameter", "DistanceParameter", "AngleParameter", "Table", "UserEditableTable",
    "FixedEntryTable", "CustomTransformedPointImage", "CustomTransformedPathImage",
    "CustomTransformedPictureImage", "OrnamentalMarker", "AngleMarker", "PathMarker", "ParametricPlot"};

// Indexed by exprType; WriteExpressionItems checks the range up to UniMeasure_ExprType, which has
// to stay the last entry.
constexpr const char* kExpressionTypes[] = {"YofX_FunctionExprType", "XofY_FunctionExprType", "RofT_FunctionExprType",
                                            "TofR_FunctionExprType", "UniMeasure_ExprType"};
// Indexed by a coordinate system's gridForm; both users write no "shape" item for a form outside 0
// to 2.
constexpr const char* kShapes[] = {"polar", "square", "rectangular"};
constexpr const char* kColorRanges[] = {"LimitToRange", "WrapToRange", "ReflectToRange"};
// Indexed by the second four bits of the spectrum cell. Entry 0 is an empty string and is written
// like the others, so model 0 still gives a "colorModel" item.
constexpr const char* kColorModels[] = {"", "UnivariateHue", "UnivariateIntensity", "TrivariateRGB",
                                        "TrivariateHSV"};
// Indexed by a two-bit field of the animate flags, so the four entries cover every value it can
// have.
constexpr const char* kMotionTypes[] = {"forward", "backward", "both", "random"};

// The animate button's root options: eight cells per target.
constexpr int32_t kRootCells = 8;

// The result is null for a writer whose context field is not set. Most routines here test for
// that; WriteToolCoordSys does not, because output_gobj calls it only after finding a context in
// tool mode.
WebExportContext* Context(const JSONWriter* w) { return static_cast<WebExportContext*>(w->context); }

int32_t ParentCount(const GObjRecord* rec) {
  WebShortType length = 0;
  Web_GetThreadLength(rec->parents, &length);
  return length;
}

// The kinds that can serve as a given besides points, and whose "geom" location is the top left
// corner of their bounds.
bool IsTextLike(int32_t kind) { return kind == TextKind || kind == MeasureKind || kind == ExpressionKind; }

// The range test comes first because the genus is used as an index into the genus table.
bool IsPathGenus(int32_t genus) {
  return genus >= 0 && genus < kGenusCount && gGenusTable[genus].pathKind != NOT_A_PATH;
}

// The genus name; a union genus has none of its own and is written as its first member's.
const char* GenusName(int32_t genus) {
  // Climbs the parent links until a single genus is reached. The hop count ends the loop even if
  // the links formed a ring, and a genus that is still out of range afterwards is written as
  // "Object".
  for (int32_t hops = 0; genus >= kFirstMultiGenus && genus < kGenusCount && hops < kGenusCount; ++hops)
    genus = gGenusTable[genus].parent;
  return genus >= 0 && genus < kFirstMultiGenus ? kGenusNames[genus] : "Object";
}

// References are quoted because the entries they point to are keyed by strings in the "objects"
// object. A null object is written as number 0, which no numbered object has.
int32_t WriteNumberString(JSONWriter* w, GObj gobj) { return JSON_WriteQuotedInteger(w, WebExport_ExportNumber(gobj)); }

// --- role labels ---------------------------------------------------------------------

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Folds ASCII letters only; any other character has to match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The label begins with the prefix (case-insensitively): after it optional digits (the sort
// order, -1 without), then optionally a colon, blanks and the value (the rest).
bool ContainsPrefix(const char16_t* label, const char* prefix, int32_t* order, const char16_t** value) {
  // For example, "Given12: Center" with the prefix "given" yields order 12 and the value "Center".
  // Nothing has to follow the prefix, and other text may, so "givens" matches too, with order -1
  // and no value. When the prefix does not match, the function returns before touching order or
  // value, so the caller's initial values stand.
  const char16_t* at = label;
  // The test for the label's end stops a label shorter than the prefix before anything past its
  // terminator is read.
  for (const char* p = prefix; *p; ++p, ++at)
    if (!*at || Lower(*at) != Lower(static_cast<char16_t>(*p))) return false;
  // Starting at -1 keeps "no digits" apart from an explicit zero: "given" has order -1, "given0"
  // has order 0.
  int32_t n = -1;
  for (; *at >= u'0' && *at <= u'9'; ++at) n = (n < 0 ? 0 : n * 10) + (*at - u'0') % 100000;
  if (order) *order = n;
  if (value) *value = nullptr;
  // The colon must follow the prefix or its digits at once. Without a colon the value is null;
  // with a colon and nothing after it the value is an empty string, and callers tell the two
  // apart. The value points into the label itself, so it lives only as long as the label buffer.
  if (*at == u':') {
    ++at;
    while (IsSpace(*at)) ++at;
    if (value) *value = at;
  }
  return true;
}

// The numbers index kRoleNames, so both lists must keep the same order. The null name of
// kRole_None is not written, since output_gobj tests for that role first.
enum Role { kRole_None, kRole_GivenParent, kRole_Given, kRole_Assumed, kRole_Constructible };
constexpr const char* kRoleNames[] = {nullptr, "givenParent", "given", "assumed", "constructible"};

// A cache for one object's label, so that several role tests read it once. It does not record
// which object it belongs to: use a fresh one for each object, as ToolRole does for the parent.
struct RoleLabel {
  char16_t text[kLabelUnits] = {};
  bool read = false;
};

// The role label: the label read at state 6 or above (which promotes it).
const char16_t* ReadRoleLabel(GObj gobj, RoleLabel* label) {
  if (!label->read) {
    Label_GetLabelString(gobj, kLabelState_DefaultFixed, label->text, kLabelUnits, 1);
    label->read = true;
  }
  return label->text;
}

// A given is a free point or text-like object whose label starts with "given". The label state is
// tested before the label is read, because the read promotes the label and would otherwise alter
// objects that were not labelled as givens.
bool IsGiven(GObj gobj, RoleLabel* label) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->relation != Free_C || !(rec->kind == PointKind || IsTextLike(rec->kind))) return false;
  if (rec->label.state <= 5) return false;
  return ContainsPrefix(ReadRoleLabel(gobj, label), "given", nullptr, nullptr);
}

// A constructible is a path whose parents are all free and whose label starts with
// "constructible"; a path without parents passes the parent test as well. Unlike IsGiven there is
// no test of the label state, so asking this about such a path promotes its label whatever the
// answer is.
bool IsConstructible(GObj gobj, RoleLabel* label) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!IsPathGenus(rec->genus)) return false;
  for (int32_t i = 0, n = ParentCount(rec); i < n; ++i)
    if (GObj_Deref(GObj_RecordParent(rec, i))->relation != Free_C) return false;
  return ContainsPrefix(ReadRoleLabel(gobj, label), "constructible", nullptr, nullptr);
}

// The visitor that IsToolCoordSys hands to TourAncestors. It returns 1 while no given has been met
// and 0 from then on; the answer itself travels in the flag behind data. Each ancestor gets its
// own RoleLabel, since the cache holds a single object's text.
int AncestorIsGiven(GObj gobj, void* data) {
  bool* found = static_cast<bool*>(data);
  if (*found) return 0;
  RoleLabel label;
  if (IsGiven(gobj, &label)) *found = true;
  return *found ? 0 : 1;
}

// The tool's coordinate system: the first one met none of whose ancestors is a given.
bool IsToolCoordSys(WebExportContext* c, GObj gobj) {
  // Once a system has been recorded, the question is only whether this is the same object. The
  // answer therefore depends on the order of the calls: the first system that qualifies keeps the
  // role for as long as the context holds it, and later ones are treated as ordinary objects.
  if (c->toolCoordSys) return c->toolCoordSys == gobj;
  if (GObj_Deref(gobj)->kind != CoordSysKind) return false;
  bool found = false;
  TourAncestors(0, gobj, AncestorIsGiven, &found);
  if (found) return false;
  c->toolCoordSys = gobj;
  return true;
}

// The tests run in order of precedence and the first match wins. An object whose single parent is
// a constructible path is a "givenParent" even if its own label would also make it a given.
// Besides reading labels, the call can record the tool's coordinate system in the context.
Role ToolRole(WebExportContext* c, GObj gobj, RoleLabel* label) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (ParentCount(rec) == 1) {
    RoleLabel parentLabel;
    if (IsConstructible(GObj_RecordParent(rec, 0), &parentLabel)) return kRole_GivenParent;
  }
  if (IsGiven(gobj, label)) return kRole_Given;
  if (IsToolCoordSys(c, gobj)) return kRole_Assumed;
  // An assumed object needs text after the colon: "assumed: Center" qualifies, while "assumed" and
  // "assumed:" do not. As in IsGiven, the state is tested before the label is read, to avoid
  // promoting it.
  if (GObj_Deref(gobj)->label.state >= kLabelState_DefaultFixed) {
    const char16_t* value = nullptr;
    const char16_t* text = ReadRoleLabel(gobj, label);
    if (ContainsPrefix(text, "assumed", nullptr, &value) && value && *value) return kRole_Assumed;
  }
  if (IsConstructible(gobj, label)) return kRole_Constructible;
  return kRole_None;
}

// --- texts -----------------------------------------------------------------------------

// The value of a button label "autostart: value", else none.
const char16_t* AutostartValue(const char16_t* label) {
  // "autostart: Go" gives "Go". A numbered form such as "autostart2: Go" is refused through its
  // order, and so is a label without a colon. The result points into the label passed in, so that
  // buffer must outlive its use.
  const char16_t* value = nullptr;
  int32_t order = 0;
  if (!ContainsPrefix(label, "autostart", &order, &value) || order >= 0 || !value) return nullptr;
  return value;
}

// Carries the composite text to UpdateSwitchNode, which gets only a node and a data pointer.
struct SwitchUpdate {
  GObj text;
};

// A reference of a composite text takes the appearance its provider knows for it.
void UpdateSwitchNode(MemRef node, void* data) {
  const GObj text = static_cast<SwitchUpdate*>(data)->text;
  MFSNode* n = MFS_Node(node);
  // Provider numbers count from 1, so number 3 means parent 2. A number below 1 or above the
  // parent count names no provider, and the node is left as it is.
  const int32_t index = MergeText_ProviderIndex(n->identifier);
  if (index < 1 || index > ParentCount(GObj_Deref(text))) return;
  const GObj provider = GObj_GetParent(text, index - 1);
  const GObjEmbeddedTextProc service = GObjKind_Row(GObj_Deref(provider)->kind).embeddedText;
  const EmbeddedTextService* s = service ? service(provider) : nullptr;
  // A provider whose kind offers no such service keeps its reference unchanged.
  if (!s || !s->SimplifyToKnownVariant) return;
  const int32_t selector = s->SimplifyToKnownVariant(provider, MergeText_Selector(n->identifier));
  // The node is looked up again instead of written through n, so the store does not depend on n
  // having stayed valid during the provider's call. Only the selector changes; the provider number
  // is put back as it was.
  MFS_Node(node)->identifier = MergeText_MakeIdentifier(index, selector);
}

// --- construction parameters -------------------------------------------------------

// Reads the data thread in order; nothing beyond its length.
struct DataCursor {
  // Lengths and positions count cells, and a double takes two of them. One cursor serves all
  // parameters of a row, so each parameter starts where the one before it stopped.
  const WebCell* cells = nullptr;
  int32_t length = 0;
  int32_t at = 0;
  bool Take(int32_t count, const WebCell** out) {
    // A request that does not fit consumes nothing and leaves *out alone. With 6 cells, three
    // doubles fit exactly, and a fourth one is then refused.
    if (count < 0 || at + count > length) return false;
    *out = cells + at;
    at += count;
    return true;
  }
  bool Doubles(int32_t count, double* out) {
    const WebCell* c = nullptr;
    if (!Take(2 * count, &c)) return false;
    for (int32_t i = 0; i < count; ++i) out[i] = PathData_Get(c, i);
    return true;
  }
};

// Writes the position on the path, the object's first parent, in the path's user units instead of
// its internal parameter. It writes nothing if there is no parent or the path has no procedure
// row.
int32_t WritePathValue(JSONWriter* w, GObj gobj, const WebParameter& p, DataCursor* data) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (ParentCount(rec) < 1) return 0;
  const GObj path = GObj_RecordParent(rec, 0);
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row) return 0;
  // A path marker keeps its parameter in its own data and not in the data thread, so the cursor is
  // not moved here. Without a conversion routine the raw parameter is written.
  if (rec->kind == PathMarkerKind) {
    const double t = PathMarker_Data(gobj)->def.pathParam;
    const double value = row->getUserValueFromParameter ? row->getUserValueFromParameter(path, t) : t;
    return JSON_WriteDoubleItem(w, p.name, value);
  }
  const WebCell* cells = nullptr;
  // The cells are taken before the converter is tested, so the cursor moves past them even when no
  // value can be written, and a following parameter still reads its own cells.
  if (!data->Take(row->characteristicCells, &cells) || !row->GetUserValueFromCharacteristic) return 0;
  const double value = row->GetUserValueFromCharacteristic(path, cells);
  // On a polygon the position is split into an edge and a value along it, under two fixed names in
  // place of the table's. The edge number is the low half of the third cell, so 0x00010002 gives
  // baseVertex 2; the length test ensures that this cell exists.
  if (Path_GetPathClass(path) == kPathKind_Polygon && row->characteristicCells > 2) {
    JSONResult r;
    r << JSON_WriteIntegerItem(w, "baseVertex", static_cast<int32_t>(cells[2] & 0xFFFF));
    r << JSON_WriteDoubleItem(w, "baseValue", value);
    return r.code;
  }
  return JSON_WriteDoubleItem(w, p.name, value);
}

// Each case consumes the full stored size of its type, even where only part of it is written, to
// keep the cursor in step with the parameters that follow. If the data thread is too short, the
// item is left out and the result is still 0.
int32_t WriteParameter(JSONWriter* w, GObj gobj, const WebParameter& p, DataCursor* data) {
  double v[6] = {};
  switch (p.type) {
    case kWebParam_Double:
      return data->Doubles(1, v) ? JSON_WriteDoubleItem(w, p.name, v[0]) : 0;
    case kWebParam_Distance:
      // Three doubles are stored, or 6 cells, and only the first is written.
      return data->Doubles(3, v) ? JSON_WriteDoubleItem(w, p.name, v[0]) : 0;
    case kWebParam_Angle:
      // Four doubles are stored; the first two act as sine and cosine. The pair 1 and 0 gives
      // about 1.5708, a quarter turn in radians.
      return data->Doubles(4, v) ? JSON_WriteDoubleItem(w, p.name, std::atan2(v[0], v[1])) : 0;
    case kWebParam_Vector: {
      // Of the six doubles the first is x and the fourth is y, whose sign is turned for the
      // output: a stored 20 is written as -20.
      if (!data->Doubles(6, v)) return 0;
      JSONSavedState vector{};
      JSONResult r;
      JSON_Container(w, &vector, p.name, kJSON_BeginObject);
      r << JSON_WriteDoubleItem(w, "x", v[0]);
      if (r.ok()) r << JSON_WriteDoubleItem(w, "y", -v[3]);
      r << JSON_Container(w, &vector, p.name, kJSON_EndObject);
      return r.code;
    }
    case kWebParam_Spectrum: {
      const WebCell* c = nullptr;
      if (!data->Take(1, &c)) return 0;
      // Two four-bit fields share the cell. 0x32 has range 2, "ReflectToRange", and model 3,
      // "TrivariateRGB". A field beyond its table writes no item.
      const uint32_t range = c[0] & 0xF, model = (c[0] >> 4) & 0xF;
      JSONResult r;
      if (range < 3) r << JSON_WriteStringItem(w, "colorRange", kColorRanges[range]);
      if (r.ok() && model <= 4) r << JSON_WriteStringItem(w, "colorModel", kColorModels[model]);
      return r.code;
    }
    case kWebParam_PathValue:
      return WritePathValue(w, gobj, p, data);
    default:
      // output_gobj_constraint skips kWebParam_None, so only a type without a case above gets
      // here. The result is 0, so the rest of the entry is still written.
      Porvane_Assert(0, 2, "output_gobj_constraint() meets a parameter type the construction table does not have.");
      return 0;
  }
}

// --- parents ---------------------------------------------------------------------------

int32_t WriteParents(JSONWriter* w, GObj gobj, const WebConstructionRow* row, uint32_t flags) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t n = ParentCount(rec);
  const int32_t relation = rec->relation;
  // A parentless object with one of these two rows gets a literal empty object. Other parentless
  // objects go through the container below, which is opened and closed with nothing between.
  if (n == 0 && (row->id == 85 || row->id == 56)) {
    JSONResult r;
    r << JSON_BeginKeyedItem(w, "parents");
    r << JSON_WriteRaw(w, "{}");
    return r.code;
  }
  JSONSavedState parents{};
  JSON_Container(w, &parents, "parents", kJSON_BeginObject);
  JSONResult r;
  // The longest key is "map", a number, "image" and a number; with two full-length integers and
  // the terminator it needs 31 characters.
  char key[48];
  if (rec->kind == MapKind) {
    const MapKindData* m = Map_Data(gobj);
    int32_t at = 0;
    // A map's parents are stored in a fixed order: the depth (parametric maps only), the
    // pre-images, the images map by map, then the rest. With 2 pre-images, 2 maps and 8 parents,
    // parent 0 is "depth", 1 and 2 are "preimage0" and "preimage1", 3 to 6 run from "map0image0"
    // to "map1image1", and 7 is "0".
    if (relation == IterateMapByParametricDepth_C && n > 0) {
      r << JSON_BeginKeyedItem(w, "depth");
      r << WriteNumberString(w, GObj_RecordParent(rec, at++));
    }
    // The test against n guards the parent access should the counts in the map data promise more
    // parents than the object has.
    for (int32_t i = 0; i < m->preImageCount && at < n && r.ok(); ++i, ++at) {
      std::snprintf(key, sizeof key, "%s%d", "preimage", static_cast<int>(i));
      r << JSON_BeginKeyedItem(w, key);
      r << WriteNumberString(w, GObj_RecordParent(rec, at));
    }
    for (int32_t map = 0; map < m->mapCount && r.ok(); ++map)
      for (int32_t i = 0; i < m->preImageCount && at < n && r.ok(); ++i, ++at) {
        std::snprintf(key, sizeof key, "%s%d%s%d", "map", static_cast<int>(map), "image", static_cast<int>(i));
        r << JSON_BeginKeyedItem(w, key);
        r << WriteNumberString(w, GObj_RecordParent(rec, at));
      }
    // Whatever is left gets plain number keys that start again from 0.
    for (int32_t k = 0; at < n && r.ok(); ++at, ++k) {
      std::snprintf(key, sizeof key, "%d", static_cast<int>(k));
      r << JSON_BeginKeyedItem(w, key);
      r << WriteNumberString(w, GObj_RecordParent(rec, at));
    }
  } else {
    const int32_t roles = WebExport_RowRoleCount(row);
    const bool reverse = (flags & kWebRow_ReverseParents) != 0;
    for (int32_t i = 0; i < n && r.ok(); ++i) {
      // Parents beyond the named roles are numbered from 0: with 2 roles and 4 parents the keys
      // are the two role names, then "0" and "1".
      const char* name = i < roles ? row->roles[i] : nullptr;
      if (!name) {
        std::snprintf(key, sizeof key, "%d", static_cast<int>(i - roles));
        name = key;
      }
      r << JSON_BeginKeyedItem(w, name);
      // Reversing changes only which parent is fetched, not the order of the keys: with 3 parents
      // the first role receives parent 2.
      r << WriteNumberString(w, GObj_RecordParent(rec, reverse ? n - 1 - i : i));
    }
  }
  r << JSON_Container(w, &parents, "parents", kJSON_EndObject);
  return r.code;
}

// --- geometry ---------------------------------------------------------------------------

int32_t WriteLoc(JSONWriter* w, double x, double y) {
  JSONSavedState loc{};
  JSONResult r;
  JSON_Container(w, &loc, "loc", kJSON_BeginObject);
  r << JSON_WriteDoubleItem(w, "x", x);
  if (r.ok()) r << JSON_WriteDoubleItem(w, "y", y);
  // The container is closed even after an error, so the saved state opened above is ended on every
  // path. The other writers in this file follow the same pattern, and an early return between
  // begin and end would break it.
  r << JSON_Container(w, &loc, "loc", kJSON_EndObject);
  return r.code;
}

int32_t WriteGeom(JSONWriter* w, GObj gobj) {
  const WebExportContext* c = Context(w);
  const GObjRecord* rec = GObj_Deref(gobj);
  double dx = 0, dy = 0;
  // In tool mode, positions are made relative to the top left corner of the window frame: with a
  // frame whose left edge is at 100, a point at x 130 is written as 30. Outside tool mode the
  // offset stays 0.
  if (c && c->toolMode && gSketch) {
    dx = -gSketch->header.windowFrame.left;
    dy = -gSketch->header.windowFrame.top;
  }
  JSONSavedState geom{};
  JSONResult r;
  // A kind without a case below gets an empty "geom" object.
  JSON_Container(w, &geom, "geom", kJSON_BeginObject);
  if (rec->kind == PointKind) {
    const DPoint p = Point_Data(gobj)->location;
    r << WriteLoc(w, p.x + dx, p.y + dy);
  } else if (IsTextLike(rec->kind) || rec->kind == ActionKind || rec->kind == TableKind) {
    r << WriteLoc(w, rec->bounds.left + dx, rec->bounds.top + dy);
  } else if (rec->kind == PictureKind) {
    // Works on a copy, so the shift for tool mode does not move the picture in the document.
    AffineTransform t = Picture_Data(gobj)->transform;
    if (dx != 0 || dy != 0) {
      AffineTransform moved{};
      Affine_PreTranslate(&t, dx, dy, &moved);
      t = moved;
    }
    JSONSavedState transform{};
    JSON_Container(w, &transform, "transform", kJSON_BeginObject);
    const char* names[6] = {"m00", "m10", "m20", "m01", "m11", "m21"};
    // The values are listed to match the names one by one: the names starting with "m2" carry the
    // translation, tx in m20 and ty in m21.
    const double values[6] = {t.a, t.b, t.tx, t.c, t.d, t.ty};
    for (int32_t i = 0; i < 6 && r.ok(); ++i) r << JSON_WriteDoubleItem(w, names[i], values[i]);
    r << JSON_Container(w, &transform, "transform", kJSON_EndObject);
  }
  r << JSON_Container(w, &geom, "geom", kJSON_EndObject);
  return r.code;
}

// --- expressions -------------------------------------------------------------------------

int32_t WriteExpressionItems(JSONWriter* w, GObj gobj) {
  if (GObj_Deref(gobj)->kind != ExpressionKind) return 0;
  const ExpressionKindData* e = Expression_Data(gobj);
  const int32_t type = e->exprType;
  // Guards the index into kExpressionTypes; an expression of another type gets no expression items
  // at all.
  if (type < 0 || type > UniMeasure_ExprType) return 0;
  JSONResult r;
  r << JSON_WriteStringItem(w, "expressionType", kExpressionTypes[type]);
  char16_t name[256] = {}, dependent[256] = {}, independent[256] = {};
  // Only the four function types have a name and variables; a plain expression goes straight to
  // its text.
  if (type != UniMeasure_ExprType) {
    Expression_GetFunctionNameAndArgs(gobj, name, dependent, independent);
    JSONSavedState function{};
    JSON_Container(w, &function, "functionExpr", kJSON_BeginObject);
    r << JSON_WriteStringItem(w, "notation", e->functionNotation ? "function" : "dependentVariable");
    r << JSON_WriteStringUTF16Item(w, "name", name);
    r << JSON_WriteStringUTF16Item(w, "dependentVar", dependent);
    r << JSON_WriteStringUTF16Item(w, "independentVar", independent);
    r << JSON_Container(w, &function, "functionExpr", kJSON_EndObject);
  }
  if (!r.ok()) return r.code;
  // A blank expression writes an empty string plus a "blank" flag, and its tokens are not
  // streamed.
  if (Expression_IsBlank(gobj)) {
    r << JSON_WriteStringItem(w, "expression", "");
    r << JSON_WriteBoolItem(w, "blank", 1);
    return r.code;
  }
  bool isDefined = false;
  // Recognizes one special function: its type is y of x, it has a single token, with code 15, and
  // its name is exactly "_isDefined". The handle's size is checked before the token is read. The
  // comparison covers 20 bytes, the 10 characters without the terminator, which is why the name's
  // length is tested separately.
  if (type == YofX_FunctionExprType && e->numInfixTokens == 1 && e->infixTokens &&
      GMem_GetHandleSize(e->infixTokens) >= sizeof(CalcToken)) {
    static const char16_t kIsDefined[] = u"_isDefined";
    isDefined = UTF16char_strlen(name) == 10 && std::memcmp(name, kIsDefined, sizeof kIsDefined - 2) == 0 &&
                GMem_Ptr<CalcToken>(e->infixTokens)[0] == 15;
  }
  r << JSON_BeginKeyedItem(w, "expression");
  // The quotation marks are written raw because the expression is streamed directly into the
  // output between them. The special function's text is wrapped as well, so an expression x comes
  // out as "isDefined(x)".
  r << JSON_WriteRaw(w, isDefined ? "\"isDefined(" : "\"");
  r << Expression_StreamWebFGXExpressionString(w, gobj);
  r << JSON_WriteRaw(w, isDefined ? ")\"" : "\"");
  return r.code;
}

// --- labels ------------------------------------------------------------------------------

int32_t WriteLabel(JSONWriter* w, GObj gobj, Role role, RoleLabel* roleLabel) {
  WebExportContext* c = Context(w);
  const GObjRecord* rec = GObj_Deref(gobj);
  const char16_t* text = nullptr;
  char16_t own[kLabelUnits] = {};
  // For an object with a tool role the label text is an instruction, so only the part after the
  // colon is shown: "given1: Center" is written as "Center". A given without a colon gets no
  // label, and neither do constructibles or given parents.
  if (c && c->toolMode && role != kRole_None) {
    if (role != kRole_Given && role != kRole_Assumed) return 0;
    const char16_t* value = nullptr;
    const char16_t* label = ReadRoleLabel(gobj, roleLabel);
    if (!ContainsPrefix(label, role == kRole_Given ? "given" : "assumed", nullptr, &value) || !value) return 0;
    text = value;
  } else {
    // A button labelled "autostart: Go" is written as "Go". This also bypasses the state test
    // below, which applies only when no autostart text was found.
    if (rec->kind == ActionKind) {
      Label_GetLabelString(gobj, kLabelState_Unassigned, own, kLabelUnits, 1);
      text = AutostartValue(own);
    }
    if (!text) {
      if (rec->label.state <= 2) return 0;
      Label_GetLabelString(gobj, kLabelState_Unassigned, own, kLabelUnits, 1);
      text = own;
    }
  }
  // output_gobj clears this flag before each entry and writes the label before the style, so the
  // flag is settled by the time the style is written.
  if (c) c->labelWritten = 1;
  return JSON_WriteStringUTF16Item(w, "label", text);
}

// The tool's coordinate system gets a reduced entry: its role, genus, shape and style, and the
// styles of its axes and defining points nested inside. The usual kind, constraint, parents and
// label are absent, because output_gobj returns right after this call.
int32_t WriteToolCoordSys(JSONWriter* w, GObj system) {
  WebExportContext* c = Context(w);
  JSONResult r;
  r << JSON_WriteStringItem(w, "toolRole", "assumed");
  r << JSON_WriteStringItem(w, "genus", GenusName(GObj_Deref(system)->genus));
  const int32_t form = CoordSys_Data(system)->gridForm;
  if (r.ok() && form >= 0 && form < 3) r << JSON_WriteStringItem(w, "shape", kShapes[form]);
  // Tool mode is off while the styles are written and is switched back on at the end. Nothing
  // between the two may return early, or the rest of the tool would be written as ordinary
  // objects.
  c->toolMode = 0;
  if (r.ok()) r << WebExport_WriteStyle(w, system);
  const GObjRecord* rec = GObj_Deref(system);
  // The axes are the system's first two parents, and an axis has the origin and its unit point as
  // its first two parents. The origin is taken from the x axis alone.
  const GObj xAxis = ParentCount(rec) > 0 ? GObj_RecordParent(rec, 0) : kNullMemRef;
  const GObj yAxis = ParentCount(rec) > 1 ? GObj_RecordParent(rec, 1) : kNullMemRef;
  // Yields null for a missing axis or a missing parent, and the loop below leaves such parts out.
  const auto parent = [](GObj g, int32_t i) {
    return g && ParentCount(GObj_Deref(g)) > i ? GObj_GetParent(g, i) : kNullMemRef;
  };
  const struct {
    const char* name;
    GObj part;
  } parts[] = {{"xAxis", xAxis}, {"yAxis", yAxis}, {"origin", parent(xAxis, 0)}, {"xUnitPoint", parent(xAxis, 1)},
               {"yUnitPoint", parent(yAxis, 1)}};
  for (const auto& p : parts) {
    if (!r.ok() || !p.part) continue;
    JSONSavedState part{};
    JSON_Container(w, &part, p.name, kJSON_BeginObject);
    r << WebExport_WriteStyle(w, p.part);
    r << JSON_Container(w, &part, p.name, kJSON_EndObject);
  }
  c->toolMode = 1;
  return r.code;
}

}  // namespace

WebExportContext* WebExport_ContextOf(const JSONWriter* writer) { return Context(writer); }

// Numbers a page's objects 1, 2, 3 and so on in list order. The numbering starts over on each
// page, so a number identifies an object only together with its page. It must have run for every
// page that is referred to before writing starts, since a link button writes the number of an
// object on another page.
void WebExport_NumberObjects(Sketch* sketch) {
  if (!sketch) return;
  uint32_t n = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->stamp = ++n;
  // The numbers live in the traversal stamps: later walks must take stamps above all of
  // them, or objects would look visited before a walk reaches them.
  if (sketch->stampCounter < n) sketch->stampCounter = n;
}

int32_t WebExport_ExportNumber(GObj gobj) { return gobj ? static_cast<int32_t>(GObj_Deref(gobj)->stamp) : 0; }

// The caller owns the returned text, which comes from Porv_malloc; it is null when memory runs
// out.
char16_t* createIdStringForGObj(const void*, GObj gobj) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(WebExport_ExportNumber(gobj)));
  auto* text = static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * static_cast<size_t>(n + 1), "createIdStringForGObj"));
  if (!text) return nullptr;
  // The loop runs through n so that the terminator is copied too.
  for (int i = 0; i <= n; ++i) text[i] = static_cast<char16_t>(digits[i]);
  return text;
}

// Writes an expression tree as one JSON string. It streams a duplicate, so the caller's tree is
// not the one passed to the stream; a nonzero option selects the filtered duplicate. The duplicate
// is disposed of on every path once it exists.
int32_t output_measurement(JSONWriter* w, MemRef tree, int32_t option) {
  const MemRef copy = option ? MFS_DuplicateSubexpressionFiltered(tree, 0) : MFS_DuplicateSubexpressionOrNil(tree);
  if (!copy) return kErrMemory;
  // The first pass has no buffer and only measures: 12 units lead to a buffer of 13. A negative
  // count is treated like a failed allocation.
  const int32_t units = MFS_StreamOut(copy, nullptr, nullptr);
  auto* text = units >= 0 ? static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * static_cast<size_t>(units + 1),
                                                               "output_measurement"))
                          : nullptr;
  int32_t result = kErrMemory;
  if (text) {
    MFS_StreamOut(copy, text, nullptr);
    text[units] = 0;
    result = JSON_WriteStringUTF16(w, text);
    Porv_free(text);
  }
  MFS_DisposeSubexpression(copy);
  return result;
}

int32_t output_gobj_constraint(JSONWriter* w, GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const WebConstructionRow* row = WebExport_FindConstructionRow(gobj);
  // A local copy, so the bits added below for certain kinds do not end up in the shared
  // construction table.
  uint32_t flags = row->flags;
  switch (rec->kind) {
    case ActionKind:
      // Buttons write their "constraint" item in WriteCommonButtonItems, where the name depends on
      // the button's type, so it is suppressed here.
      flags |= kWebRow_NoConstraint;
      if (Action_Data(gobj)->buttonType == kButton_Move) flags |= kWebRow_ReverseParents;
      break;
    case ExpressionKind: flags |= kWebRow_Expression; break;
    case AxisKind: flags |= kWebRow_Orientation; break;
    case CoordSysKind: flags |= kWebRow_Shape; break;
    default: break;
  }
  const char* name = row->name;
  // A point on a polygon's edge has its own construction name, which goes with the baseVertex and
  // baseValue pair written by WritePathValue.
  if (rec->relation == OnPath_C && ParentCount(rec) > 0 &&
      Path_GetPathClass(GObj_RecordParent(rec, 0)) == kPathKind_Polygon)
    name = "PointOnPolygonEdge";
  JSONResult r;
  if (flags & kWebRow_Parents) r << WriteParents(w, gobj, row, flags);
  // The first parameter slot decides whether the data thread is read at all, so a row must fill
  // its slots from the front and in the order in which the thread stores the values.
  if (r.ok() && row->parameters[0].type != kWebParam_None) {
    WebShortType length = 0;
    DataCursor data;
    data.cells = Web_GetThreadCellsAndLength(rec->data, &length);
    data.length = data.cells ? length : 0;
    for (int32_t i = 0; i < kWebRowMaxParameters && r.ok(); ++i)
      if (row->parameters[i].type != kWebParam_None) r << WriteParameter(w, gobj, row->parameters[i], &data);
  }
  if (r.ok() && !(flags & kWebRow_NoConstraint)) r << JSON_WriteStringItem(w, "constraint", name);
  if (r.ok() && (flags & kWebRow_Geom)) r << WriteGeom(w, gobj);
  if (r.ok() && (flags & kWebRow_TextMFS) && rec->kind == TextKind) {
    MetaTextData* text = MetaText_Data(gobj);
    if (text && text->root) {
      if (rec->relation == CompositeText_C) {
        // The references are updated in text->root itself, before output_measurement duplicates
        // the tree, so that the duplicate already carries the new selectors.
        SwitchUpdate update{gobj};
        MFS_ForEachSwitchNode(text->root, UpdateSwitchNode, &update);
      }
      r << JSON_BeginKeyedItem(w, "textMFS");
      r << output_measurement(w, text->root, 1);
    }
  }
  // The item is an index into the picture blobs, so it can be written only while those are open.
  // Transform images get no index, and a picture that is not found among the blobs gets no item.
  if (r.ok() && (flags & kWebRow_Image) && rec->kind == PictureKind && !Picture_IsTransformImage(rec->relation) &&
      PictureIO_IsOpen()) {
    const int32_t index = PictureIO_FindBlob(Picture_Data(gobj)->image);
    if (index >= 0) r << JSON_WriteIntegerItem(w, "image", index);
  }
  if (r.ok() && (flags & kWebRow_Expression)) r << WriteExpressionItems(w, gobj);
  if (r.ok() && (flags & kWebRow_Orientation) && rec->kind == AxisKind)
    r << JSON_WriteStringItem(w, "orientation", Axis_Data(gobj)->horizontal ? "horizontal" : "vertical");
  if (r.ok() && (flags & kWebRow_Shape) && rec->kind == CoordSysKind) {
    const int32_t form = CoordSys_Data(gobj)->gridForm;
    if (form >= 0 && form < 3) r << JSON_WriteStringItem(w, "shape", kShapes[form]);
  }
  if (r.ok() && (flags & kWebRow_Iteration) && rec->kind == MapKind) {
    const MapKindData* m = Map_Data(gobj);
    // A parametric map has its depth as a parent, written under "depth" in WriteParents, so a
    // fixed number is written only for the others.
    if (rec->relation != IterateMapByParametricDepth_C)
      r << JSON_WriteIntegerItem(w, "currentDepth", static_cast<int32_t>(m->depth));
    r << JSON_WriteBoolItem(w, "rerandomizePointsOnPaths", m->randomize != 0);
    r << JSON_WriteBoolItem(w, "finalIterationOnly", m->finalIterationOnly != 0);
  }
  if (r.ok() && (flags & kWebRow_AutoLabel) && rec->label.state < kLabelState_UserAssigned)
    r << JSON_WriteBoolItem(w, "shouldAutogenerateLabel", 1);
  return r.code;
}

int32_t output_gobj(JSONWriter* w, GObj gobj) {
  WebExportContext* c = Context(w);
  if (c) c->labelWritten = 0;
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(WebExport_ExportNumber(gobj)));
  JSONSavedState entry{};
  JSON_Container(w, &entry, key, kJSON_BeginObject);
  JSONResult r;
  const bool toolMode = c && c->toolMode;
  // Tested before anything else is written, because the coordinate system's entry has a different
  // form. The call may also be the one that records the system.
  if (toolMode && IsToolCoordSys(c, gobj)) {
    r << WriteToolCoordSys(w, gobj);
    r << JSON_Container(w, &entry, key, kJSON_EndObject);
    return r.code;
  }
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t kind = rec->kind;
  r << JSON_WriteStringItem(w, "kind", kind >= 0 && kind < kGObjKindCount ? kKindNames[kind] : "Object");
  r << JSON_WriteStringItem(w, "genus", GenusName(rec->genus));
  if (r.ok()) r << output_gobj_constraint(w, gobj);
  RoleLabel roleLabel;
  Role role = kRole_None;
  if (r.ok() && toolMode) {
    role = ToolRole(c, gobj, &roleLabel);
    if (role != kRole_None) {
      r << JSON_WriteStringItem(w, "toolRole", kRoleNames[role]);
      int32_t order = -1;
      const char16_t* label = ReadRoleLabel(gobj, &roleLabel);
      if (role == kRole_Given || role == kRole_GivenParent) {
        ContainsPrefix(label, "given", &order, nullptr);
      } else if (role == kRole_Constructible) {
        // "constructibleGiven2" gives order 2 through the longer prefix, while "constructible3"
        // fails that one and gets 3 from the shorter. The longer form must be tried first: the
        // shorter prefix also matches "constructibleGiven2", but finds a letter where the digits
        // should be.
        if (!ContainsPrefix(label, "constructibleGiven", &order, nullptr) || order < 0)
          ContainsPrefix(label, "constructible", &order, nullptr);
      }
      if (r.ok() && order >= 0) r << JSON_WriteIntegerItem(w, "givenSortOrder", order);
    }
  }
  const int32_t number = WebExport_ExportNumber(gobj);
  // Export numbers start at 1 and the flag table at 0; both ends are checked before the table is
  // indexed.
  if (r.ok() && c && c->perObjectInfo && number >= 1 && number <= c->perObjectCount &&
      (c->perObjectInfo[number - 1] & kWebObjectInfo_LatentVisibility))
    r << JSON_WriteBoolItem(w, "latentVisibility", 1);
  if (r.ok()) r << WriteLabel(w, gobj, role, &roleLabel);
  if (r.ok()) r << WebExport_WriteStyle(w, gobj);
  if (r.ok() && kind == SamplerKind) r << WebExport_WriteSamplerItems(w, gobj);
  if (r.ok() && kind == TableKind) r << WebExport_WriteTableItems(w, gobj);
  if (r.ok() && kind == ActionKind) r << WebExport_WriteButtonItems(w, gobj);
  r << JSON_Container(w, &entry, key, kJSON_EndObject);
  return r.code;
}

// --- buttons, samplers and tables ----------------------------------------------------

int32_t ConvertSpeedToPixels(int32_t speed) {
  switch (speed) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 5;
    case 3: return 0;
    default:
      Porvane_AssertFormatted(0, 1, speed, "ConvertSpeedToPixels(%i) doesn't recognize this speed.");
      return 0;
  }
}

namespace {

// The items shared by all buttons: the construction name and the list of label texts. A hide or
// show button passes two messages, every other button one.
int32_t WriteCommonButtonItems(JSONWriter* w, GObj button, const char* name, const char16_t* const* messages,
                               int32_t count) {
  JSONResult r;
  r << JSON_WriteStringItem(w, "constraint", name);
  JSONSavedState list{};
  JSON_Container(w, &list, "messages", kJSON_BeginArray);
  for (int32_t i = 0; i < count && r.ok(); ++i) {
    r << JSON_BeginItem(w);
    r << JSON_WriteStringUTF16(w, messages[i]);
  }
  r << JSON_Container(w, &list, "messages", kJSON_EndArray);
  if (r.ok() && GObj_Deref(button)->label.state < kLabelState_UserAssigned)
    r << JSON_WriteBoolItem(w, "shouldAutogenerateLabel", 1);
  return r.code;
}

int32_t WriteAnimateItems(JSONWriter* w, GObj button) {
  const GObjRecord* rec = GObj_Deref(button);
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->data, &length);
  const int32_t n = ParentCount(rec);
  JSONSavedState states{};
  JSON_Container(w, &states, "animationStates", kJSON_BeginArray);
  JSONResult r;
  for (int32_t i = 0; i < n && r.ok(); ++i) {
    // Root options past the data thread's end are not there to read.
    if (!cells || (i + 1) * kRootCells > length) break;
    const WebCell* root = cells + i * kRootCells;
    // The top bits of the first cell are options: bit 31 turns repeating off, bits 28 and 29 are
    // the motion type and bit 27 means discrete. 0x90000000 is therefore a single run, "backward".
    const uint32_t flags = root[0];
    r << JSON_BeginItem(w);
    JSONSavedState state{};
    JSON_Container(w, &state, nullptr, kJSON_BeginObject);
    r << JSON_WriteDoubleItem(w, "rate", DecodeLongAsDouble_UTIL(static_cast<PackedReal>(root[1])));
    r << JSON_WriteDoubleItem(w, "timeInterval", DecodeLongAsDouble_UTIL(static_cast<PackedReal>(root[2])));
    r << JSON_WriteBoolItem(w, "repeat", (flags & 0x80000000u) == 0);
    r << JSON_WriteStringItem(w, "motionType", kMotionTypes[(flags >> 28) & 0x3]);
    // The bounds and the discrete option are written only for targets that are single-valued
    // measures.
    if (Genus_IsA(GObj_Deref(GObj_RecordParent(rec, i))->genus, UniMeasure_Genus)) {
      r << JSON_WriteDoubleItem(w, "lowerParamBound", DecodeLongAsDouble_UTIL(static_cast<PackedReal>(root[3])));
      r << JSON_WriteDoubleItem(w, "upperParamBound", DecodeLongAsDouble_UTIL(static_cast<PackedReal>(root[4])));
      r << JSON_WriteBoolItem(w, "discrete", (flags & 0x8000000u) != 0);
    }
    r << JSON_Container(w, &state, nullptr, kJSON_EndObject);
  }
  r << JSON_Container(w, &states, "animationStates", kJSON_EndArray);
  return r.code;
}

int32_t WriteLinkPageItems(JSONWriter* w, GObj button) {
  const WebExportContext* c = Context(w);
  const ActionKindData* d = Action_Data(button);
  // Without a book in the context, the current sketch's book is used; with neither, the button
  // gets no link items.
  Book* book = c && c->book ? c->book : gSketch ? gSketch->book : nullptr;
  if (!book) return 0;
  int32_t index = -1;
  Sketch* target = Book_GetSketchByPageID(book, static_cast<int16_t>(d->target), &index);
  if (!target) return 0;
  JSONResult r;
  if (c && c->pageList) {
    // The page id is the page's place among the exported pages, counted from 1, and not its place
    // in the book: if pages 0, 2 and 3 are exported, book index 2 becomes "2". A target page that
    // is not exported gets no "pageId".
    for (int32_t i = 0; i < c->pageCount; ++i)
      if (c->pageList[i] == index) {
        r << JSON_BeginKeyedItem(w, "pageId");
        r << JSON_WriteQuotedInteger(w, i + 1);
      }
  }
  // A nonzero param asks for a button on the target page and is matched against the buttons'
  // linkId. The number written belongs to the target page's own numbering.
  if (r.ok() && d->param != 0) {
    for (GObj g = target->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == ActionKind && Action_Data(g)->linkId == d->param) {
        r << JSON_BeginKeyedItem(w, "buttonId");
        r << WriteNumberString(w, g);
        break;
      }
  }
  return r.code;
}

}  // namespace

int32_t output_togglebutton(JSONWriter* w, GObj button) {
  const ActionKindData* d = Action_Data(button);
  const bool toggles = (d->flags & kButtonFlag_Toggle) != 0;
  const char* name = toggles ? "ActionButtonToggleHideShow" : d->buttonType == kButton_Show ? "ActionButtonShow"
                                                                                             : "ActionButtonHide";
  // The two messages are the texts for both states, the button's own action first. A toggling
  // button starts with hide whatever its current type is, so its output does not depend on the
  // state it was saved in.
  const int32_t first = !toggles && d->buttonType == kButton_Show ? kButton_Show : kButton_Hide;
  const int32_t second = first == kButton_Show ? kButton_Hide : kButton_Show;
  char16_t own[kLabelUnits] = {};
  const char16_t* autostart = nullptr;
  // Only a label assigned by the user can carry an autostart text. The result points into own,
  // which must stay in scope until both messages are built.
  if (GObj_Deref(button)->label.state == kLabelState_UserAssigned) {
    Label_GetLabelString(button, kLabelState_Unassigned, own, kLabelUnits, 1);
    autostart = AutostartValue(own);
  }
  char16_t a[kLabelUnits] = {}, b[kLabelUnits] = {};
  Action_ShowHide_LabelForMode(button, first, autostart, a, kLabelUnits);
  Action_ShowHide_LabelForMode(button, second, autostart, b, kLabelUnits);
  const char16_t* messages[2] = {a, b};
  JSONResult r;
  r << WriteCommonButtonItems(w, button, name, messages, 2);
  if (r.ok() && (d->flags & kButtonFlag_Fade)) r << JSON_WriteBoolItem(w, "fade", 1);
  return r.code;
}

int32_t WebExport_WriteButtonItems(JSONWriter* w, GObj button) {
  const ActionKindData* d = Action_Data(button);
  const int32_t type = d->buttonType;
  if (type == kButton_Hide || type == kButton_Show) return output_togglebutton(w, button);
  // Also guards the lookup in kNames below, so a button type with a number above
  // kButton_Presentation needs a change here as well as a name.
  if (type < 0 || type > kButton_Presentation) {
    std::fprintf(stderr, "Unsupported: ActionButton_C %d\n", static_cast<int>(type));
    return 0;
  }
  char16_t own[kLabelUnits] = {};
  Label_GetLabelString(button, kLabelState_ParentalTemp, own, kLabelUnits, 1);
  const char16_t* autostart = AutostartValue(own);
  const char16_t* message = autostart ? autostart : own;
  // The flags field is read differently by type: presentation bits here, a speed setting for move,
  // zero or nonzero for scroll. For types other than presentation this value is computed but not
  // used.
  const bool sequential = (d->flags & kPresentFlag_Sequential) != 0;
  // Indexed by button type. The first two entries are null because hide and show have already gone
  // to output_togglebutton.
  static const char* const kNames[] = {nullptr, nullptr, "ActionButtonAnimate", "ActionButtonMove",
                                       "ActionButtonScroll", "ActionButtonLinkPage", "ActionButtonLinkURL"};
  const char* name = type == kButton_Presentation
                         ? (sequential ? "ActionButtonPresentSequentially" : "ActionButtonPresentSimultaneously")
                         : kNames[type];
  JSONResult r;
  r << WriteCommonButtonItems(w, button, name, &message, 1);
  if (!r.ok()) return r.code;
  switch (type) {
    case kButton_Animate: r << WriteAnimateItems(w, button); break;
    case kButton_Move:
      r << JSON_WriteIntegerItem(w, "rate", ConvertSpeedToPixels(d->flags));
      if (r.ok() && (d->param & 1)) r << JSON_WriteBoolItem(w, "towardInitialDestination", 1);
      break;
    case kButton_Scroll: r << JSON_WriteStringItem(w, "scrollDest", d->flags ? "center" : "topLeft"); break;
    case kButton_LinkToPage: r << WriteLinkPageItems(w, button); break;
    case kButton_LinkToURL:
      if (d->url && GMem_GetHandleSize(d->url) >= sizeof(char16_t)) {
        // The handle's size is in bytes. The text is copied by length, since the handle need not
        // end in a terminator, and is then cut at the first null character if it holds one.
        const auto units = static_cast<int32_t>(GMem_GetHandleSize(d->url) / sizeof(char16_t));
        std::u16string url(GMem_Ptr<char16_t>(d->url), static_cast<size_t>(units));
        url.resize(std::char_traits<char16_t>::length(url.c_str()));
        r << JSON_WriteStringUTF16Item(w, "url", url.c_str());
      }
      break;
    case kButton_Presentation: {
      if (sequential) {
        // The parameter counts tenths: 25 is written as 2.5.
        r << JSON_WriteDoubleItem(w, "waitTime", d->param / 10.0);
      } else {
        // "stopAfter" has two forms: a word when the field is 1, a number in the same tenths when
        // it is 2 or more. A field of 0 writes no item.
        const int32_t stop = (d->flags & kPresentStopMask) >> 4;
        if (stop == 1) r << JSON_WriteStringItem(w, "stopAfter", "firstActionStops");
        if (stop >= 2) r << JSON_WriteDoubleItem(w, "stopAfter", d->param / 10.0);
      }
      if (r.ok() && (d->flags & kPresentFlag_StopMotions)) r << JSON_WriteBoolItem(w, "stopAnyMotions", 1);
      if (r.ok() && (d->flags & kPresentFlag_EraseTraces)) r << JSON_WriteBoolItem(w, "eraseAnyTraces", 1);
      break;
    }
    default: break;
  }
  return r.code;
}

// For a locus or custom transformation driven by a path, the second parent is that path, and the
// stored domain is converted into its user values. Other samplers write their domain as stored.
// The conversion uses local copies, so the sampler keeps its own values.
int32_t WebExport_WriteSamplerItems(JSONWriter* w, GObj sampler) {
  const GObjRecord* rec = GObj_Deref(sampler);
  const SamplerData* s = Sampler_Data(sampler);
  double low = s->domainLow, high = s->domainHigh;
  if ((rec->relation == GeomLocus_C || rec->relation == CustomTransformedPoint_C ||
       rec->relation == CustomTransformedPath_C) &&
      ParentCount(rec) > 1) {
    const GObj path = GObj_RecordParent(rec, 1);
    const PathKindProcs* row = PathAPI_RowOf(path);
    if (row && row->getUserValueFromParameter) {
      low = row->getUserValueFromParameter(path, low);
      high = row->getUserValueFromParameter(path, high);
    }
  }
  JSONResult r;
  r << JSON_WriteIntegerItem(w, "numSamples", s->sampleCount);
  r << JSON_WriteBoolItem(w, "isDiscrete", s->discrete);
  r << JSON_WriteBoolItem(w, "showEndpoints", s->domainArrowheads);
  JSONSavedState domain{};
  JSON_Container(w, &domain, "driverDomain", kJSON_BeginObject);
  r << JSON_WriteDoubleItem(w, "low", low);
  r << JSON_WriteDoubleItem(w, "high", high);
  r << JSON_Container(w, &domain, "driverDomain", kJSON_EndObject);
  return r.code;
}

int32_t WebExport_WriteTableItems(JSONWriter* w, GObj table) {
  if (GObj_Deref(table)->relation == IteratedValuesTable_C) return 0;
  const TableKindData* t = Table_Data(table);
  // While the table previews, its last row is left out. With 5 rows used, rows 2 and 3 are written
  // with the preview on and rows 2 to 4 without it; the loops also skip the rows before 2 and
  // column 0.
  const int32_t last = t->dynamicPreviewing ? t->rowsUsed - 1 : t->rowsUsed;
  JSONSavedState rows{};
  JSON_Container(w, &rows, "rows", kJSON_BeginArray);
  JSONResult r;
  for (int32_t row = 2; row < last && r.ok(); ++row) {
    r << JSON_BeginItem(w);
    JSONSavedState cells{};
    JSON_Container(w, &cells, nullptr, kJSON_BeginArray);
    for (int32_t column = 1; column < t->numColumns && r.ok(); ++column) {
      const TableCell* cell = Table_GetCell(table, row, column);
      r << JSON_BeginItem(w);
      // An empty cell is written as an empty string, which keeps the later cells of the row in
      // their columns.
      if (cell && cell->notation)
        r << output_measurement(w, cell->notation, 1);
      else
        r << JSON_WriteString(w, "");
    }
    r << JSON_Container(w, &cells, nullptr, kJSON_EndArray);
  }
  r << JSON_Container(w, &rows, "rows", kJSON_EndArray);
  // Written only when it is false, so a table with a live preview has no such item.
  if (r.ok() && !t->dynamicPreviewing) r << JSON_WriteBoolItem(w, "hasLivePreview", 0);
  return r.code;
}

// WebExport_NumberObjects must have run on this page first, as the export numbers serve both as
// entry keys and as positions in the flag table. The flags are collected in a pass of their own
// because a show button may come later in the list than the objects it shows.
int32_t WebExport_WritePageObjects(JSONWriter* w, Sketch* page) {
  WebExportContext* c = Context(w);
  int32_t count = 0;
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++count;
  // The objects a show button (or a toggling hide button) can show.
  uint32_t* info = count ? static_cast<uint32_t*>(Porv_malloc(sizeof(uint32_t) * static_cast<size_t>(count),
                                                              "perGObjectInfo"))
                         : nullptr;
  // An empty page has no table and goes on to write an empty "objects" object; only a failed
  // allocation ends here.
  if (count && !info) return kErrMemory;
  if (info) std::memset(info, 0, sizeof(uint32_t) * static_cast<size_t>(count));
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->kind != ActionKind) continue;
    const ActionKindData* d = Action_Data(g);
    if (!(d->buttonType == kButton_Show || (d->buttonType == kButton_Hide && (d->flags & kButtonFlag_Toggle))))
      continue;
    for (int32_t i = 0, n = ParentCount(rec); i < n; ++i) {
      const int32_t number = WebExport_ExportNumber(GObj_RecordParent(rec, i));
      if (number >= 1 && number <= count) info[number - 1] |= kWebObjectInfo_LatentVisibility;
    }
  }
  uint32_t* savedInfo = nullptr;
  int32_t savedCount = 0;
  if (c) {
    // The context points to this page's table only while the objects are written. The previous
    // pointer must be back in place before the table is freed below.
    savedInfo = c->perObjectInfo;
    savedCount = c->perObjectCount;
    c->perObjectInfo = info;
    c->perObjectCount = count;
  }
  JSONSavedState objects{};
  JSON_Container(w, &objects, "objects", kJSON_BeginObject);
  JSONResult r;
  for (GObj g = page->objectListHead; g && r.ok(); g = GObj_Deref(g)->nextInSketch) r << output_gobj(w, g);
  r << JSON_Container(w, &objects, "objects", kJSON_EndObject);
  if (c) {
    c->perObjectInfo = savedInfo;
    c->perObjectCount = savedCount;
  }
  if (info) Porv_free(info);
  return r.code;
}

// True as soon as one object is a given, assumed or constructible; a given parent alone does not
// count. The test reads labels through ToolRole, with the promotion that entails.
bool WebExport_PageHasToolRoles(WebExportContext* context, Sketch* page) {
  // ToolRole records the coordinate system it finds, so it works on a copy of the context with
  // that field cleared: the caller's own choice neither influences the answer nor is replaced by
  // it.
  WebExportContext scratch = *context;
  scratch.toolCoordSys = kNullMemRef;
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    RoleLabel label;
    const Role role = ToolRole(&scratch, g, &label);
    if (role == kRole_Given || role == kRole_Assumed || role == kRole_Constructible) return true;
  }
  return false;
}
