// Object descriptions: which template describes an object, and the value of each of its
// parameters. Values are cut to kDescriptionValueUnits; objects read from documents may be
// damaged, so a parameter that names a parent the object lacks gives an empty value and a
// warning rather than ending the program.
#include "gobjdefs/gobj_description.h"

#include <algorithm>

#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjcons/point_constraints.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "iterate/iterate_map_data.h"
#include "labels/label.h"
#include "paths/path_api.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "porvane/text/param_strings.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"
#include "transfrm/transform_data.h"

namespace {

// One unit more than a value may hold, for the terminating 0.
constexpr int32_t kValueCapacity = kDescriptionValueUnits + 1;
constexpr int32_t kTemplateUnits = 256;
constexpr int32_t kListMaximum = 6;
constexpr int32_t kPairMaximum = 6;

constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kListSeparatorEntry = 20;
constexpr int32_t kEllipsisEntry = 31;
constexpr int32_t kThisObjectEntry = 50;
constexpr int32_t kArrowEntry = 51;
constexpr int32_t kButtonLabelTable = 18;
constexpr int32_t kPairJoinerEntry = 14;
constexpr int32_t kUnitsTable = 7;
constexpr int32_t kDistanceUnitEntry = 10;
constexpr int32_t kAngleUnitEntry = 13;
constexpr int32_t kCalculatorTable = 14;
constexpr int32_t kVariableNameEntry = 32;

// Entries of the existence table. From kExistence_Sentinels up an id is a marker rather than a
// string and must be resolved before the lookup in getDescriptionTextExistenceParam.
constexpr int32_t kExistence_OneParent = 2;
constexpr int32_t kExistence_SomeParents = 3;
constexpr int32_t kExistence_PlottedValue = 21;
constexpr int32_t kExistence_Sentinels = 20;

// Indexes into the precision array of SketchPrefs.
constexpr int32_t kPrecision_Distance = 0;
constexpr int32_t kPrecision_Angle = 1;
constexpr int32_t kPrecision_Other = 2;

// A value being built, at most kDescriptionValueUnits units.
struct Value {
  // text[length] is 0 at all times, from the initializer on, so text can be read as a terminated
  // string even when nothing was appended.
  char16_t text[kValueCapacity] = {};
  int32_t length = 0;

  // Cuts silently what does not fit: with 5 units free, a count of 8 copies 5. A full value or a
  // negative count copies nothing.
  void Append(const char16_t* units, int32_t count) {
    const int32_t n = std::max(0, std::min(count, kDescriptionValueUnits - length));
    std::copy(units, units + n, text + length);
    length += n;
    text[length] = 0;
  }
  void Append(const char16_t* units) { Append(units, UTF16char_strlen(units)); }
  void AppendString(int32_t table, int32_t entry) {
    char16_t s[kValueCapacity];
    // A string that cannot be read appends nothing, so the value is merely shorter.
    if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), s, kValueCapacity)) s[0] = 0;
    Append(s);
  }
};

WebShortType ParentCount(GObj gobj) {
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &n);
  return n;
}

// Without current preferences a static default-built record stands in, so callers can read
// precisions and units with no null check.
const SketchPrefs& CurrentPrefs() {
  static const SketchPrefs none{};
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  return prefs ? *prefs : none;
}

// Labels are read raised to a name that lasts at least as long as its parents' names: an
// object that has none gets the next label of the pool.
void AppendLabel(Value* v, GObj gobj) {
  char16_t label[kValueCapacity];
  Label_GetLabelString(gobj, kLabelState_ParentalTemp, label, kValueCapacity, 1);
  v->Append(label);
}

void AppendLongName(Value* v, GObj gobj, int32_t flavor) {
  char16_t name[kValueCapacity];
  Label_GetName(gobj, flavor, kLabelState_ParentalTemp, name, kValueCapacity, 1);
  v->Append(name);
}

void AppendGenus(Value* v, int32_t genus, int plural, int32_t flavor) {
  char16_t name[kValueCapacity];
  GetFlavoredGenusUnicode(genus, plural, flavor, name, kValueCapacity);
  v->Append(name);
}

void AppendNumber(Value* v, double value, int32_t decimals) {
  char16_t number[64];
  NumToExpressionString(number, 64, &value, decimals);
  v->Append(number);
}

// Up to six labels of the parents in [from, to), separated by ", ", then "…" when more remain.
void AppendList(Value* v, GObj gobj, int32_t from, int32_t to) {
  // The limit is tested before a label is added: six parents are listed in full, while a seventh
  // brings the ellipsis directly after the sixth label, with no separator. Nothing here checks the
  // range, so the caller must keep `to` within the parent count.
  for (int32_t i = from, shown = 0; i < to; ++i, ++shown) {
    if (shown == kListMaximum) {
      v->AppendString(kInterfaceTable, kEllipsisEntry);
      return;
    }
    if (shown) v->AppendString(kInterfaceTable, kListSeparatorEntry);
    AppendLabel(v, GObj_GetParent(gobj, i));
  }
}

// The lowest genus shared by the parents in [from, to); No_Genus for none.
int32_t CommonGenus(GObj gobj, int32_t from, int32_t to) {
  int32_t genus = No_Genus;
  for (int32_t i = from; i < to; ++i) genus = commonGenus_UTIL(GObj_Deref(GObj_GetParent(gobj, i))->genus, genus);
  return genus;
}

bool IsMap(const GObjRecord* rec) { return rec->kind == MapKind; }
// Map_Data is meaningful for a MapKind object alone, so callers test IsMap first.
int32_t MapPreImageCount(GObj gobj) { return Map_Data(gobj)->preImageCount; }
// Where a map's pre-images begin: the parametric depth comes first.
int32_t MapStart(const GObjRecord* rec) { return rec->relation == IterateMapByParametricDepth_C ? 1 : 0; }

// The data thread's double at the cell, when the thread holds it.
bool DataDouble(GObj gobj, int32_t cell, double* value) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->data, &count);
  // A double fills two cells. With 4 cells in the thread, cell 2 is accepted and cell 3 refused.
  // Negative cells are refused too, and AppendDataNumber relies on that when it asks for the last
  // double of an empty thread at cell -2.
  if (cell < 0 || cell + 2 > count) return false;
  *value = PathData_Get(cells + cell, 0);
  return true;
}
bool DataCell(GObj gobj, int32_t cell, uint32_t* value) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->data, &count);
  if (cell < 0 || cell >= count) return false;
  *value = cells[cell];
  return true;
}
WebShortType DataCells(GObj gobj) {
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->data, &count);
  return count;
}

// A number of the relation's fixed data. The data of a transformation holds its records in
// the order of their parameter bits; ^1 (and ^3) name its first distance, ^2 its second, ^4
// its angle and ^0 its ratio. Other relations (plotted points and values) keep plain
// doubles: ^0 the first, ^6 the second and ^5 and ^Q the last, an angle in radians.
void AppendDataNumber(Value* v, GObj gobj, char16_t c) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t transform = Constraint_Row(rec->relation).transformIndex;
  const SketchPrefs& prefs = CurrentPrefs();
  double value = 0.0;
  uint32_t unit = 0;
  if (transform != kNotATransformation) {
    // Gives the cell where the record for a parameter bit starts; a negative result is taken as
    // the relation having no such record.
    const auto record = [&](uint32_t bit) { return Transform_DataRecordCell(transform, bit); };
    switch (c) {
      case u'1':
      case u'2':
      case u'3': {
        const int32_t at = record(c == u'2' ? kTransformParam_DataSecondDistance : kTransformParam_DataFirstDistance);
        // A distance record is read as a double at its third and fourth cells and a unit code in
        // its fifth. Both reads must succeed before anything is appended, so a short data thread
        // leaves no number without a unit.
        if (at >= 0 && DataDouble(gobj, at + 2, &value) && DataCell(gobj, at + 4, &unit)) {
          AppendNumber(v, value, prefs.precision[kPrecision_Distance]);
          // The unit comes from the stored data, not from the preferences. It is unsigned, so
          // capping it at 2 is enough to stay within the three entries: a damaged 7 gives entry
          // 12.
          v->AppendString(kUnitsTable, kDistanceUnitEntry + static_cast<int32_t>(std::min(unit, 2u)));
          return;
        }
        break;
      }
      case u'4': {
        const int32_t at = record(kTransformParam_DataAngle);
        // The angle record has its double two cells further in than the distance record, at + 4,
        // and its unit code at + 6.
        if (at >= 0 && DataDouble(gobj, at + 4, &value) && DataCell(gobj, at + 6, &unit)) {
          AppendNumber(v, value, prefs.precision[kPrecision_Angle]);
          v->AppendString(kUnitsTable, kAngleUnitEntry + static_cast<int32_t>(std::min(unit, 2u)));
          return;
        }
        break;
      }
      case u'0':
      case u'8': {
        const int32_t at = record(kTransformParam_DataRatio);
        if (at >= 0 && DataDouble(gobj, at, &value)) {
          // ^8 shows the same ratio as ^0 but as a percentage: 0.25 becomes 25.
          AppendNumber(v, c == u'8' ? value * 100 : value, prefs.precision[kPrecision_Other]);
          return;
        }
        break;
      }
      default:
        break;
    }
  } else {
    const int32_t cells = DataCells(gobj);
    switch (c) {
      case u'5':
      case u'Q':
        // The last double starts two cells before the end: 6 cells put it at cell 4. Fewer than 2
        // cells make the index negative, which DataDouble refuses.
        if (DataDouble(gobj, cells - 2, &value)) {
          AppendNumber(v, value, prefs.precision[kPrecision_Angle]);
          v->AppendString(kUnitsTable, kAngleUnitEntry);
          return;
        }
        break;
      case u'6':
        if (DataDouble(gobj, 2, &value)) {
          AppendNumber(v, value, prefs.precision[kPrecision_Other]);
          return;
        }
        break;
      case u'8':
        if (DataDouble(gobj, 0, &value)) {
          AppendNumber(v, value * 100, prefs.precision[kPrecision_Other]);
          return;
        }
        break;
      default:
        if (DataDouble(gobj, 0, &value)) {
          // ^1, ^2 and ^3 all show the first double here; the digit changes just the precision,
          // and no unit is added.
          AppendNumber(v, value, c == u'1' || c == u'2' || c == u'3' ? prefs.precision[kPrecision_Distance]
                                                                      : prefs.precision[kPrecision_Other]);
          return;
        }
        break;
    }
  }
  // Reached by each case whose data was missing or too short. Nothing has been appended by then,
  // so the value stays empty.
  Porvane_Assert(0, 1, "getDescriptionTextCallbackProc() found no fixed data for a number parameter.");
}

// A sampler's domain end in the unit of its driving parameter.
void AppendDomainValue(Value* v, GObj gobj, bool high) {
  // The caller has already checked that the object is a SamplerKind, which this data access
  // depends on.
  const SamplerData* s = Sampler_Data(gobj);
  const double value = high ? s->domainHigh : s->domainLow;
  const SketchPrefs& prefs = CurrentPrefs();
  // The angle flag is tested first and wins if both flags are set. Value and unit name must be
  // changed together, as the number is converted while the name is picked from the preferences,
  // clamped because a stored unit can be out of range on either side.
  if (s->isAngleParameter) {
    AppendNumber(v, RadiansToAngle_UTIL(&value, 0), prefs.precision[kPrecision_Angle]);
    v->AppendString(kUnitsTable, kAngleUnitEntry + std::clamp(prefs.angleUnit, 0, 2));
  } else if (s->isDistanceParameter) {
    AppendNumber(v, PixelsToSketchDistance_UTIL(&value), prefs.precision[kPrecision_Distance]);
    v->AppendString(kUnitsTable, kDistanceUnitEntry + std::clamp(prefs.distanceUnit, 0, 2));
  } else {
    AppendNumber(v, value, prefs.precision[kPrecision_Other]);
  }
}

// Pairs of labels joined by " to ": consecutive parents, or parent i with parent i + n.
void AppendPairs(Value* v, GObj gobj, char16_t c) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t count = ParentCount(gobj);
  // These values serve ^v, which pairs parents 0 with 1, 2 with 3 and so on. The halving drops an
  // odd last parent: five parents warn and give two pairs.
  int32_t first = 0, step = 1, pairs = count / 2;
  if (c == u'v') {
    Porvane_Assert(count % 2 == 0, 1, "Warning: ^v ObjectDescriptionTextTemplate applied to odd-number of parents!");
  } else {
    const int32_t n = IsMap(rec) ? MapPreImageCount(gobj) : 0;
    // ^V pairs each pre-image with the parent n places later. For a parametric depth map with 3
    // pre-images and 7 parents, first is 1 and the pairs are 1-4, 2-5 and 3-6. With just 5
    // parents, pairs is min(3, 1), so 1-4 alone is shown and no missing parent is read. An object
    // that is no map has n = 0 and gives an empty value.
    first = MapStart(rec);
    step = n;
    pairs = std::max(0, std::min(n, count - first - n));
  }
  for (int32_t i = 0; i < pairs; ++i) {
    if (i == kPairMaximum) {
      v->AppendString(kInterfaceTable, kEllipsisEntry);
      return;
    }
    if (i) v->AppendString(kInterfaceTable, kListSeparatorEntry);
    const int32_t a = c == u'v' ? 2 * i : first + i;
    const int32_t b = c == u'v' ? 2 * i + 1 : first + i + step;
    AppendLabel(v, GObj_GetParent(gobj, a));
    v->AppendString(kButtonLabelTable, kPairJoinerEntry);
    AppendLabel(v, GObj_GetParent(gobj, b));
  }
}

// Tests the upper bound alone. Callers subtract the first letter of a range they have already
// checked, so the index cannot be negative.
bool ParentOutOfRange(GObj gobj, int32_t index) {
  if (index < ParentCount(gobj)) return false;
  Porvane_AssertFormatted(0, 1, static_cast<long>(index), "getDescriptionTextCallbackProc() found illegal parent index (%li).");
  return true;
}

// The value of the parameter for the object.
void ParameterValue(Value* v, GObj gobj, char16_t c, int32_t flavor) {
  // Letters with a meaning of their own are handled in the switch; what remains falls through to
  // the digits and then to the letter ranges that name a parent by position. A new special letter
  // within B to S or b to s must also be excluded from those ranges if its case can break out of
  // the switch.
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t parents = ParentCount(gobj);
  switch (c) {
    case u'#': {
      char16_t text[kValueCapacity];
      int hasParent = 0;
      GObj parent = kNullMemRef;
      // An object that is defined gives no existence text, so ^# leaves an empty value in its
      // sentence.
      if (!getDescriptionTextExistenceParam(gobj, text, kValueCapacity, &hasParent, &parent)) return;
      if (!hasParent) {
        v->Append(text);
        return;
      }
      // The text is itself a template, and its parameters are filled in for the one undefined
      // parent, not for the object being described. If it holds ^# again, the search goes on to
      // that parent's own parents.
      DescriptionContext context{parent};
      char16_t filled[kValueCapacity];
      const int32_t n = InstantiateParamStringToCharArray_UTIL(text, UTF16char_strlen(text), 1, kDescriptionValueUnits,
                                                               filled, getDescriptionTextCallbackProc, &context);
      // The count is passed along because filled is not terminated here.
      v->Append(filled, n);
      return;
    }
    case u'*': {
      char16_t text[kValueCapacity];
      GetFlavoredOS_StringAsUnicode(kInterfaceTable, kThisObjectEntry, flavor, text, kValueCapacity);
      v->Append(text);
      return;
    }
    case u'A':
      AppendLongName(v, gobj, flavor);
      return;
    case u'a':
      AppendLabel(v, gobj);
      return;
    case u'T':
      v->Append(u"{...}");
      return;
    case u'X':
      AppendNumber(v, Web_CountDistinctCyclicCells(rec->parents), 0);
      return;
    case u'x':
      // Counts positions in the parents thread, so a parent named twice counts twice.
      AppendNumber(v, parents, 0);
      return;
    case u'Y':
      // Zero parents take the plural, as in "0 points"; ^W and ^w below use the singular for fewer
      // than two.
      AppendGenus(v, CommonGenus(gobj, 0, parents), parents != 1, flavor);
      return;
    case u'y':
      AppendList(v, gobj, 0, parents);
      return;
    case u'W':
    case u'w': {
      // ^w leaves out parent 0. With no parents the range runs from 1 to 0, which both helpers
      // treat as empty.
      const int32_t from = c == u'W' ? 0 : 1;
      AppendGenus(v, CommonGenus(gobj, from, parents), parents - from >= 2, flavor);
      v->Append(u" ");
      AppendList(v, gobj, from, parents);
      return;
    }
    case u'V':
    case u'v':
      AppendPairs(v, gobj, c);
      return;
    case u'r':
      v->AppendString(kInterfaceTable, kArrowEntry);
      return;
    case u':':
    case u';':
      // For an object that is no map the value is empty without a warning, unlike ^t.
      if (IsMap(rec)) AppendNumber(v, c == u':' ? Map_Data(gobj)->depth : Map_Data(gobj)->mapCount, 0);
      return;
    case u'I':
    case u'i': {
      const int32_t n = IsMap(rec) ? MapPreImageCount(gobj) : 0;
      const int32_t from = MapStart(rec) + (c == u'i' ? n : 0);
      AppendList(v, gobj, from, std::min(parents, from + n));
      return;
    }
    case u't': {
      if (!IsMap(rec)) {
        Porvane_Assert(0, 1, "GetDescriptionTextCallbackProc(): ^t parameter defined only for IterationMaps.");
        return;
      }
      const int32_t n = MapPreImageCount(gobj), from = MapStart(rec);
      AppendGenus(v, CommonGenus(gobj, from, std::min(parents, from + n)), n != 1, flavor);
      return;
    }
    case u'U':
    case u'u':
      // The kind must be checked before AppendDomainValue, which reads the object's data as a
      // sampler's.
      if (rec->kind != SamplerKind) {
        Porvane_Assert(0, 1, "^u/^U object description params not allowed except for SamplerKinds.");
        return;
      }
      AppendDomainValue(v, gobj, c == u'u');
      return;
    case u'Z': {
      // A function plot shares the calculation's sentence: it names the plotted function.
      GObj expression = gobj;
      if (rec->kind != ExpressionKind) expression = GObj_GetParent(gobj, 0);
      // No parent, or a parent of another kind, gives an empty value and no warning.
      if (!expression || GObj_Deref(expression)->kind != ExpressionKind) return;
      char16_t text[kValueCapacity];
      Expression_DetermineExpressionString(expression, kValueCapacity, text, 0);
      v->Append(text);
      return;
    }
    case u'z': {
      if (rec->kind != ExpressionKind || !Genus_IsA(rec->genus, Function_Genus)) {
        Porvane_Assert(0, 1, "GetDescriptionTextCallbackProc called with the wrong genus for 'z'.");
        return;
      }
      // The clamp keeps a damaged type within the four consecutive entries 32 to 35.
      const int32_t type = std::clamp(Expression_Data(gobj)->exprType, 0, 3);
      v->AppendString(kCalculatorTable, kVariableNameEntry + type);
      return;
    }
    default:
      break;
  }
  if ((c >= u'0' && c <= u'9') || c == u'Q') {
    AppendDataNumber(v, gobj, c);
    return;
  }
  // The letter's distance from B is the parent index: ^D is parent 2. The excluded letters keep
  // their place in the count, so ^H is parent 6 and ^J parent 8, and parent 7 has no capital
  // letter.
  if (c >= u'B' && c <= u'S' && c != u'I' && c != u'Q') {
    if (!ParentOutOfRange(gobj, c - u'B')) AppendLongName(v, GObj_GetParent(gobj, c - u'B'), flavor);
    return;
  }
  // Same positions as the capitals, but with the bare label. Here i and r are excluded, so parents
  // 7 and 16 cannot be named, while ^q still reaches parent 15.
  if (c >= u'b' && c <= u's' && c != u'i' && c != u'r') {
    if (!ParentOutOfRange(gobj, c - u'b')) AppendLabel(v, GObj_GetParent(gobj, c - u'b'));
    return;
  }
  Porvane_Assert(0, 1,
                 "gobjdef: getDescriptionTextCallbackProc parameter fell into generic stringification with no specific "
                 "request!");
}

// The special cases of the relation table's description ids.
int32_t ResolveSpecialCase(GObj gobj, int32_t id, int detail) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t parents = ParentCount(gobj);
  switch (id) {
    case 152:
      return parents == 3 ? 57 : 56;
    case 153:
    case 154:
      // The parent count decides first: id 153 gives 53 for four parents and 52 for three, id 154
      // gives 51 and 50. With one parent, 154 needs nothing more, while 153 must look at the kind
      // of that parent.
      if (parents == 4) return id == 153 ? 53 : 51;
      if (parents == 3) return id == 153 ? 52 : 50;
      if (parents == 1) {
        const int32_t kind = GObj_Deref(GObj_GetParent(gobj, 0))->kind;
        if (id == 154) return 110;
        if (kind == ArcKind) return 109;
        if (kind == ArcInteriorKind) return 111;
        Porvane_Assert(0, 1, "GObj_ResolveObjectDescriptionTextStringID doesn't know about this arc length measurement.");
        return 109;
      }
      Porvane_Assert(0, 1, "GObj_ResolveObjectDescriptionTextStringID cannot find the correct string for arc length.");
      // Any other count warns and falls back to the entries for three parents.
      return id == 153 ? 52 : 50;
    case 155: {
      const ActionKindData* b = Action_Data(gobj);
      const int32_t type = b->buttonType;
      if (type == kButton_Move && parents > 2) return 94;
      if (type == kButton_Animate && parents == 1) return 96;
      // The toggle test must come before the single-parent hide and show tests; otherwise a
      // toggling button with one parent would get 97 or 98 instead of 100.
      if ((type == kButton_Hide || type == kButton_Show) && (b->flags & kButtonFlag_Toggle))
        return parents == 1 ? 100 : 95;
      if (type == kButton_Hide && parents == 1) return 97;
      if (type == kButton_Show && parents == 1) return 98;
      if (type == kButton_Presentation && parents == 1) return 99;
      // Buttons without a special form use consecutive entries from 84 in the order of their type,
      // so renumbering the types would change their sentences. The clamp holds a damaged type
      // inside that run.
      return std::clamp(type, 0, kButton_HearTwo) + 84;
    }
    case 156:
      switch (rec->kind) {
        case TextKind:
          return 126;
        case ActionKind: {
          const int32_t type = Action_Data(gobj)->buttonType;
          return type == kButton_LinkToPage ? 89 : type == kButton_LinkToURL ? 90 : 0;
        }
        case ExpressionKind:
          return Genus_IsA(rec->genus, Function_Genus) ? 127 : 128;
        case PictureKind:
          return Genus_IsA(rec->genus, Drawing_Genus) ? 124 : 118;
        case PointKind:
          // A point takes the generic entry 0 as its expected result, so it is kept apart from the
          // default, which returns the same entry with a warning.
          return 0;
        default:
          Porvane_Assert(0, 1,
                         "GObj_ResolveObjectDescriptionTextStringID(): Undiagnosed ambiguousFree_SpecialCaseDecision. "
                         "Returning generic descriptor.");
          return 0;
      }
    // GObj_GetDescriptionString passes a detail of 0 and so gets 58 for this id; a caller of
    // objDescriptionString that passes nonzero gets 79.
    case 157:
      // No calculation marks itself for the short form yet.
      if (!detail) return 58;
      [[fallthrough]];
    case 158:
      // The longer form names the calculation's expression. (The table's 159 for a label
      // below state 6 names no calculation sentence: it is the iteration maps' case.)
      return 79;
    case 159: {
      const int32_t parametric = rec->relation == IterateMapByParametricDepth_C ? 1 : 0;
      const bool depth = IsMap(rec) && Map_Data(gobj)->mapCount > 1;
      // Two choices make four entries: a map with mapCount 3 and a parametric depth gives 14 + 1 =
      // 15, and one with mapCount 1 and a plain depth gives 16. An object that is no map is
      // treated as having no depth.
      return (depth ? 14 : 16) + parametric;
    }
    case 160: {
      if (parents == 2) return 101;
      Porvane_Assert(parents == 4, 1, "ambiguousColorization_SpecialCaseDecision found an unexpected # of parents.");
      // Stays 0 when the data thread is empty, which leads to 103.
      uint32_t scheme = 0;
      DataCell(gobj, 0, &scheme);
      // The choice rests on bits 4 to 7 of the first data cell: 0x35 gives 3 and so entry 102,
      // 0x25 gives 2 and so 103.
      return ((scheme >> 4) & 0xF) == 3 ? 102 : 103;
    }
    case 161:
      // The entry is computed from the relation's own number, so renumbering those relations would
      // pick other sentences. A drawing genus shifts it by 6, from relation + 17 to relation + 23.
      return rec->relation + 17 + (Genus_IsA(rec->genus, Drawing_Genus) ? 6 : 0);
    default:
      Porvane_AssertFormatted(0, 2, static_cast<long>(rec->relation),
                              "GObj_ResolveObjectDescriptionTextStringID(%li) doesn't know how to handle its requested "
                              "special case.");
      return 0;
  }
}

}  // namespace

int32_t objDescriptionString(GObj gobj, int detail) {
  const int32_t id = Constraint_Row(GObj_Deref(gobj)->relation).descriptionId;
  // Ids up to 150 are entries of the description table as they stand; higher ones name a decision
  // that needs the object itself.
  return id <= 150 ? id : ResolveSpecialCase(gobj, id, detail);
}

char16_t* GObj_GetDescriptionString(GObj gobj) {
  return GObj_InstantiateDescriptionText(gobj, kDescriptionTable, objDescriptionString(gobj, 0));
}

// Returns a new Porv_malloc block that nothing here keeps, so it belongs to the caller, or null
// when memory is refused. An unreadable template gives an empty string, not null.
char16_t* GObj_InstantiateDescriptionText(GObj gobj, int32_t table, int32_t entry) {
  char16_t templateText[kTemplateUnits + 1];
  if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), templateText, kTemplateUnits + 1))
    templateText[0] = 0;
  const int32_t templateLength = UTF16char_strlen(templateText);
  DescriptionContext context{gobj};
  // First of two passes: with no output buffer it just measures, which works because the callback
  // returns a length even when it has nowhere to write.
  const int32_t length = InstantiateParamStringToCharArray_UTIL(templateText, templateLength, 0, 0, nullptr,
                                                                getDescriptionTextCallbackProc, &context);
  // Leaves room for the terminator and ten spare units. A measured length of 40 gives a capacity
  // of 51; the second pass may write at most 50 units, so text[n] stays inside the block.
  const int32_t capacity = length + 11;
  auto* text = static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * capacity, "GObj_DescriptionText"));
  if (!text) return nullptr;
  const int32_t n = InstantiateParamStringToCharArray_UTIL(templateText, templateLength, 0, capacity - 1, text,
                                                           getDescriptionTextCallbackProc, &context);
  text[n] = 0;
  return text;
}

// Builds the whole value on each call and returns its full length, even when out is null or
// capacity cuts the copy short. The copied units are not terminated.
int32_t getDescriptionTextCallbackProc(char16_t parameter, int32_t flavor, void* context, int32_t capacity,
                                       char16_t* out) {
  Value value;
  ParameterValue(&value, static_cast<DescriptionContext*>(context)->gobj, parameter, flavor);
  if (out && capacity > 0) std::copy(value.text, value.text + std::min(capacity, value.length), out);
  return value.length;
}

int getDescriptionTextExistenceParam(GObj gobj, char16_t* out, int32_t capacity, int* hasParent, GObj* parent) {
  *hasParent = 0;
  *parent = kNullMemRef;
  const GObjRecord* rec = GObj_Deref(gobj);
  // Returning 0 leaves out untouched, so a caller must test the result before reading the text;
  // hasParent and parent have already been reset.
  if ((gSketch && gSketch->sobjCount > 0) || rec->defined) return 0;
  int32_t id = Constraint_Row(rec->relation).existenceId;
  int32_t undefined = 0;
  GObj first = kNullMemRef;
  const int32_t parents = ParentCount(gobj);
  for (int32_t i = 0; i < parents; ++i) {
    const GObj p = GObj_GetParent(gobj, i);
    if (GObj_Deref(p)->defined) continue;
    // Counts positions, so one undefined parent named twice makes 2 and leads to the text for
    // several parents. The first one found is kept for the case where it is the only one.
    if (undefined++ == 0) first = p;
  }
  if (undefined == 1) {
    id = kExistence_OneParent;
    *hasParent = 1;
    *parent = first;
  } else if (undefined > 1) {
    id = kExistence_SomeParents;
  }
  // An undefined parent has replaced id by now, so this marker survives only when all parents are
  // defined and the cause lies in the object's own computation.
  if (id == kExistence_PlottedValue) id = PlottedPointByParamValue_DetermineNonExistenceLogicString(gobj);
  if (id >= kExistence_Sentinels) {
    Porvane_Assert(0, 2,
                   "GetDescriptionTextCallbackProc(#): expects to see all sentinels resolved to actual Existence strings "
                   "by this point.");
    return 0;
  }
  // A missing string still returns 1, with an empty text; the capacity test guards the write of
  // the terminator.
  if (!OS_GetStringAsUTF16(kExistenceTable, static_cast<uint16_t>(id), out, capacity) && capacity > 0) out[0] = 0;
  return 1;
}
