// Measurement notation: the template language of names and values, rebuilding the tree,
// refreshing the value in place, name origins, visible names and the embedded-text service.
//
// Invariant: the map's cells point into the current root (or into the cases of its
// switches); they are cleared before the root is replaced. A refresh that finds the map
// filled only rewrites texts and switch cases: no node is made or freed on a drag frame.
#include "gobjdefs/measure_appearance.h"

#include <algorithm>
#include <cmath>

#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "labels/label_notation.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_number_notation.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_template_reflow.h"
#include "mfs/mfs_text_node.h"
#include "paths/angle_marker.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "porvane/ui_metrics.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "ui/inline_edit_frame.h"

namespace {

// Builds the notation a measurement shows, keeps its value current, and hands its name or value to
// other texts. Small markup templates are read by MFS_StreamIn, which calls
// UniMeasure_MFS_parameterInternalizer for each parameter; that routine makes the nodes and notes
// the important ones in the measurement's map. updateSecondaryMeasureGeometry drives the process:
// it rebuilds the tree through RemanufactureMeasureMFS when the map is empty or shown units have
// changed, then writes the value into the mapped cells. ResetAppearance changes the name's origin
// and clears the map, which brings about the next rebuild.
constexpr int32_t kEncodingCodePage1252 = 3;
constexpr int32_t kEncodingUTF16 = 8;
constexpr int32_t kNameTemplateTable = 6;
constexpr int32_t kUnitsTable = 7;
constexpr int32_t kFieldCaptionTable = 27;
constexpr int32_t kEqualsEntry = 0;
constexpr int32_t kUndefinedEntry = 1;
constexpr int32_t kMeasuredSpacedEntry = 2;  // "m "
constexpr int32_t kMeasuredEntry = 3;        // "m"
constexpr int32_t kTemplateUnits = 256;
// Includes the terminator, so the longest parameter name accepted is 511 units.
constexpr int32_t kParameterUnits = 512;
constexpr int32_t kStringUnits = 64;

// The outer template: the name, then the cluster that "C" expands into the equals sign, value and
// units. Each part is resolved by a nested read with the same options.
constexpr char kWholeText[] = "<H<%N><%1xC>>";
constexpr char kNameOnly[] = "<%N>";
// The cluster has to be a switch, since updateSecondaryMeasureGeometry asserts that kind on the
// mapped node before marking its cases dirty.
constexpr char kClusterWithUnits[] = "<?1<H<%=><%V><%u>>>";
constexpr char kClusterWithoutUnits[] = "<?1<H<%=><%V>>>";
// Wrapping the units in a switch of their own lets an undefined value hide them without any node
// being removed.
constexpr char kUnitsSwitch[] = "<?1<%U>>";
// The addend templates supply the sign themselves and are given the magnitude. A value of -3 puts
// 3 into this one; a value of 3 puts 3 into the positive one, giving " + 3".
constexpr char16_t kNegativeAddend[] = u"<H<T' '><!103><T' '><%A>>";
constexpr char16_t kPositiveAddend[] = u"<H<T' + '><%A>>";

// The captions of the variants a value offers (string table 27).
constexpr EmbeddedTextAppearance kMeasurementVariants[] = {
    {kMeasureVariant_Label, kFieldCaptionTable, 0},
    {0, kFieldCaptionTable, 2},
    {kMeasureVariant_ValueAsAddend, kFieldCaptionTable, 4},
    {kMeasureVariant_Name, kFieldCaptionTable, 3},
};
constexpr EmbeddedTextAppearance kCalculationVariants[] = {
    {kMeasureVariant_Label, kFieldCaptionTable, 0},
    {0, kFieldCaptionTable, 2},
    {kMeasureVariant_ValueAsAddend, kFieldCaptionTable, 4},
    {14, kFieldCaptionTable, 6},
};
// Parameters are offered only the first three calculation rows, so the row for variant 14 must
// stay last. For a parameter, variant 14 would simplify to the value with units, which the row for
// variant 0 already offers.
constexpr int32_t kParameterVariantCount = 3;

ValueKindData* Measure(GObj gobj) { return Value_Data(gobj); }

// The options that read a template for the measurement.
GObjTemplateOptions Options(GObj measurement, int32_t encoding) {
  // The parameter routine receives only the address of base and casts it back to
  // GObjTemplateOptions to find the measurement. That works only while base stands at the very
  // start of the struct.
  GObjTemplateOptions options{};
  options.base = {UniMeasure_MFS_parameterInternalizer, nullptr, encoding, 0, 0};
  options.gobj = measurement;
  return options;
}

// Reads the markup (UTF-16 for encoding 8, else bytes) for the measurement; the tree, or
// null with *result above 1.
MemRef Read(GObj measurement, const void* markup, int32_t encoding, int32_t* result) {
  GObjTemplateOptions options = Options(measurement, encoding);
  MemRef root = kNullMemRef;
  *result = MFS_StreamIn(&root, markup, &options.base);
  // A warning still yields a usable tree; anything above it discards what was read so far. The
  // result can be fine while the tree is null, so callers test the pointer and not just the
  // result.
  if (*result > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

// The nested read of a parameter's markup, with the caller's options but the encoding of
// the markup itself.
int32_t ReadNested(MemRef* node, const void* markup, int32_t encoding, MemRef parent, MFS_StreamInOptions* options) {
  // Works on a copy, because the outer read goes on with its own encoding after this parameter.
  // The measurement travels along in the copy.
  GObjTemplateOptions nested = *reinterpret_cast<GObjTemplateOptions*>(options);
  nested.base.encoding = encoding;
  MemRef tree = kNullMemRef;
  // Read without a parent and attached only after success, so a failed read leaves nothing hanging
  // in the caller's tree.
  const int32_t result = MFS_StreamIn(&tree, markup, &nested.base);
  if (result > kMFSStream_Warning) {
    if (tree) MFS_DisposeSubexpression(tree);
    *node = kNullMemRef;
    return result;
  }
  *node = tree;
  if (tree && parent) {
    MFS_AddNewChild(parent, tree);
    MFS_MarkNeedsReintegration(parent);
  }
  return result;
}

// The common end of most parameters. A null node is taken as a failed allocation, so callers can
// pass a constructor's answer straight in; a parameter that shows nothing has to deliver a Null
// node instead. Without a parent the node stays with the caller.
int32_t Deliver(MemRef* out, MemRef parent, MemRef node) {
  *out = node;
  if (!node) return kMFSStream_NoMemory;
  if (parent) {
    MFS_AddNewChild(parent, node);
    MFS_MarkNeedsReintegration(parent);
  }
  return kMFSStream_OK;
}

WebThread Map(GObj measurement) { return Measure(measurement)->text.map; }
bool KeepsMap(GObj measurement) { return Map(measurement) != kEmptyThread; }

// Stores a bare pointer and owns nothing. Measurements without a map, and cells beyond the map's
// length, are passed over silently, so callers need not ask first.
void SetCell(GObj measurement, int32_t cell, MemRef node) {
  if (!KeepsMap(measurement) || cell >= MetaText_MapCellCount(measurement)) return;
  Web_GetThreadCells(Map(measurement))[cell] = node;
}

// Fills in both powers whatever it answers. Powers of 2 and 0, as for an area, show units; 0 and
// 0, as for a ratio, do not, and neither do unknown powers.
bool UnitsShown(GObj measurement, int32_t* distancePower, int32_t* anglePower) {
  int32_t unknown = 0;
  Measure_GetUnitPowers(measurement, distancePower, anglePower, &unknown);
  return !unknown && (*distancePower != 0 || *anglePower != 0);
}

// Givens hold the lowest script indexes: with three givens, indexes 0 to 2 qualify.
bool IsGivenOfRunningTool(const GObjRecord* rec) {
  return rec->SObjIndex != kNotAScriptObject && gSketch && rec->SObjIndex < gSketch->numGivens;
}

// Counts up to the terminating zero, so the text must have one. The node comes back without a
// parent and belongs to the caller.
MemRef NewText(const char16_t* text) {
  int32_t n = 0;
  while (text[n]) ++n;
  return MFS_NewTextNodeW(text, n, kNullMemRef);
}

MemRef NewTextFromTable(int32_t table, int32_t entry) {
  char16_t text[kStringUnits];
  // A string that cannot be loaded becomes empty text, which keeps the tree complete.
  if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text, kStringUnits)) text[0] = 0;
  return NewText(text);
}

// "m " or "m", in italics when the sketch prefers italic labels.
MemRef MeasuredPrefix(bool spaced) {
  const MemRef text = NewTextFromTable(kUnitsTable, spaced ? kMeasuredSpacedEntry : kMeasuredEntry);
  if (!text) return kNullMemRef;
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(text);
  // Only on failure is the plain text still ours to dispose of; otherwise it is part of the styled
  // result.
  if (!styled) MFS_DisposeSubexpression(text);
  return styled;
}

// The measurement's name template read for it (string table 6, UTF-16).
MemRef TemplateName(GObj measurement, int32_t* result) {
  char16_t markup[kTemplateUnits];
  if (!OS_GetStringAsUTF16(kNameTemplateTable, static_cast<uint16_t>(Measure(measurement)->nameTemplate), markup,
                           kTemplateUnits))
    markup[0] = 0;
  // An empty template is a valid, empty name. The Null node matters, because it fills the Name
  // cell; an empty cell would make each refresh rebuild the tree.
  if (!markup[0]) {
    *result = kMFSStream_OK;
    return MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  }
  return Read(measurement, markup, kEncodingUTF16, result);
}

// "N": the name by its origin.
int32_t NameParameter(MemRef* node, MemRef parent, GObj measurement) {
  const GObjRecord* rec = GObj_Deref(measurement);
  int32_t origin = Measure(measurement)->nameOrigin;
  // An object that is a given of the tool in progress is named by its label, whatever origin it
  // has stored.
  if (IsGivenOfRunningTool(rec)) origin = kNameOrigin_Label;
  int32_t result = kMFSStream_OK;
  switch (origin) {
    case kNameOrigin_Template: {
      const MemRef name = TemplateName(measurement, &result);
      // A null name with an acceptable result means that a node could not be made, so it is
      // reported as lack of memory.
      if (!name) return result > kMFSStream_Warning ? result : kMFSStream_NoMemory;
      const int32_t delivered = Deliver(node, parent, name);
      // Result codes rise with severity, so taking the larger keeps a warning from the read even
      // when delivery succeeds.
      result = std::max(result, delivered);
      break;
    }
    case kNameOrigin_None:
      // Delivers a Null node for the hidden name, which keeps the Name cell filled and so marks
      // the map as complete.
      result = Deliver(node, parent, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
      break;
    case kNameOrigin_Custom: {
      const MemRef custom = Measure(measurement)->customName;
      if (!custom) {
        // Creation gives every custom origin its name; without one the template stands in.
        Porvane_Assert(0, 0, "UniMeasure_MFS_parameterInternalizer() can't find custom name!");
        const MemRef name = TemplateName(measurement, &result);
        if (!name) return result > kMFSStream_Warning ? result : kMFSStream_NoMemory;
        result = std::max(result, Deliver(node, parent, name));
      } else {
        // The custom name stays with the record and is needed again at the next rebuild; the tree
        // gets a duplicate that it can dispose of freely.
        result = Deliver(node, parent, MFS_DuplicateFullSubexpression(custom));
      }
      break;
    }
    case kNameOrigin_Label: {
      // Object names of measurements come from their templates unless their origin says
      // otherwise; a tool's given named by its label is asked for with that origin.
      const int32_t saved = Measure(measurement)->nameOrigin;
      Measure(measurement)->nameOrigin = kNameOrigin_Label;
      *node = GObjMFS_GetNameAsMFS(measurement, parent, -1, 0);
      // Put back before the outcome is examined, so the stored origin survives a failure as well.
      Measure(measurement)->nameOrigin = saved;
      result = *node ? kMFSStream_OK : kMFSStream_NoMemory;
      break;
    }
    default:
      Porvane_Assert(0, 0, "UniMeasure_MFS_parameterInternalizer() doesn't recognize measure's name.");
      return kMFSStream_SyntaxError;
  }
  // Done once for all origins, after the node is in place. Unimeasure_GetVisibleName has to undo
  // this write, as its node is not part of the shown text.
  if (result <= kMFSStream_Warning) SetCell(measurement, kMeasureMapCell_Name, *node);
  return result;
}

// "V": the value's cells, inside an inline edit frame for a parameter edited in place.
int32_t ValueParameter(MemRef* node, MemRef parent, GObj measurement) {
  // With no map there is nothing a later refresh could fill, so an empty text stands in for the
  // value.
  if (!KeepsMap(measurement)) return Deliver(node, parent, MFS_NewTextNodeW(u"", 0, kNullMemRef));
  MemRef valueParent = parent;
  if (IsActualParameter(measurement) && Param_IsContentEditable(measurement)) {
    Porvane_Assert(MetaText_MapCellCount(measurement) > kUnivalueOptionalInlineEditFrame_MFSMapCell, 2,
                   "UniMeasure_MFS_parameterInternalizer() preparing to register an "
                   "kUnivalueOptionalInlineEditFrame_MFSMapCell in an MFSMap not expecting one");
    // The frame is entered in its own cell and becomes the parent of the value's cells. The
    // parameter then answers with the frame, the outermost node, rather than with the value text
    // inside it.
    const MemRef frame = InlineEditFrame_NewNode(parent);
    if (!frame) return kMFSStream_NoMemory;
    SetCell(measurement, kUnivalueOptionalInlineEditFrame_MFSMapCell, frame);
    valueParent = frame;
  }
  MemRef text = kNullMemRef;
  if (!MFSMap_InitializePossibleScientificNotationValue(Map(measurement), kMeasureMapCell_Value, valueParent, &text))
    return kMFSStream_NoMemory;
  *node = valueParent == parent ? text : valueParent;
  return kMFSStream_OK;
}

// "M1", "m12": the parents' labels, after "m " when the last parent named needs it.
int32_t MeasuredLabelParameter(MemRef* node, const char16_t* name, int32_t length, MemRef parent,
                               MFS_StreamInOptions* options, GObj measurement) {
  GObjTemplateOptions generic = *reinterpret_cast<GObjTemplateOptions*>(options);
  generic.base.encoding = kEncodingUTF16;
  MemRef label = kNullMemRef;
  // Drops the letter, so "m12" asks the generic routine for "12". The label is read without a
  // parent because the prefix, if needed, must come before it in the run.
  int32_t result = GObj_MFS_GenericGObjTemplateParameterInternalizer(&label, name + 1, length - 1, kNullMemRef,
                                                                     &generic.base);
  if (result > kMFSStream_Warning) {
    if (label) MFS_DisposeSubexpression(label);
    return result;
  }
  // The last digit picks the parent that decides on the prefix: "m12" looks at '2', which is
  // parent index 1. A final 0 names no parent and gives no prefix.
  const char16_t digit = name[length - 1];
  const GObj named = digit >= u'1' && digit <= u'9' ? GObj_GetParent(measurement, digit - u'1') : kNullMemRef;
  bool prefix = false;
  if (named) {
    const GObjRecord* p = GObj_Deref(named);
    int startsWithSign = 0;
    // Two cases ask for the prefix: a label in its temporary parental state, and an angle marker
    // whose label needs or already starts with an angle sign.
    prefix = p->label.state == kLabelState_ParentalTemp ||
             (p->kind == AngleMarkerKind &&
              (AngleMarker_LabelNeedsAngleSign(named, kLabelState_ParentalTemp, &startsWithSign) || startsWithSign));
  }
  if (!prefix) return std::max(result, Deliver(node, parent, label));
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  const MemRef m = run ? MeasuredPrefix(name[0] == u'M') : kNullMemRef;
  // m is also null when the run could not be made, so this one test covers both failures. The
  // label has not joined the run yet and is disposed of separately.
  if (!m) {
    if (run) MFS_DisposeSubexpression(run);
    if (label) MFS_DisposeSubexpression(label);
    return kMFSStream_NoMemory;
  }
  MFS_AddNewChild(run, m);
  if (label) MFS_AddNewChild(run, label);
  return std::max(result, Deliver(node, parent, run));
}

// "-12": a bar between labels that are not single letters.
int32_t SeparatorParameter(MemRef* node, const char16_t* name, int32_t length, MemRef parent, GObj measurement) {
  if (length < 2) return kMFSStream_SyntaxError;
  bool bar = false;
  // Compares neighbours: "-123" looks at parents 1 and 2, then 2 and 3, and stops at the first
  // pair that calls for a bar.
  for (int32_t i = 1; i + 1 < length && !bar; ++i) {
    if (name[i] < u'1' || name[i] > u'9' || name[i + 1] < u'1' || name[i + 1] > u'9') return kMFSStream_SyntaxError;
    const GObj earlier = GObj_GetParent(measurement, name[i] - u'1');
    const GObj later = GObj_GetParent(measurement, name[i + 1] - u'1');
    if (earlier && later && Label_CompareLabels(earlier, later, kLabelState_ParentalTemp)) bar = true;
  }
  // With a single digit, as in "-1", the loop has no pair to visit, so the digit is checked here.
  // The outcome is then a Null node.
  if (length == 2 && (name[1] < u'1' || name[1] > u'9')) return kMFSStream_SyntaxError;
  return Deliver(node, parent, bar ? MFS_NewTextNodeA("|", 1, kNullMemRef) : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
}

bool AllDigits(const char16_t* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  // An empty run of digits does not count as a number.
  return length > 0;
}

// A copy of the value's number as notation (its magnitude for an addend), with its units.
MemRef ValueNotation(GObj measurement, bool magnitude) {
  const ValueKindData* m = Measure(measurement);
  // An undefined value shows its message alone, without units or sign.
  if (!m->valueDefined) return NewTextFromTable(kUnitsTable, kUndefinedEntry);
  int32_t distancePower = 0, anglePower = 0;
  const bool units = UnitsShown(measurement, &distancePower, &anglePower);
  // Only a plain angle, angle power 1 with no distance power, is formatted as radians, and only
  // while the sketch's angle unit is 0.
  const bool radians = Sketch_GetAngleUnit() == 0 && units && distancePower == 0 && anglePower == 1;
  const MemRef number = MFSMap_NewScientificNotationMFS(gSketch, magnitude ? std::fabs(m->value) : m->value,
                                                        m->precision, radians ? 1 : 0);
  if (!number || !units) return number;
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) {
    MFS_DisposeSubexpression(number);
    return kNullMemRef;
  }
  // From here the run owns the number, so a failure below disposes of the run alone.
  MFS_AddNewChild(run, number);
  // GObjMFS_BuildUnitsMFS takes the angle power first, the reverse of the order in UnitsShown.
  if (!GObjMFS_BuildUnitsMFS(anglePower, distancePower, run)) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

}  // namespace

int32_t UniMeasure_MFS_parameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                             MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const GObj measurement = reinterpret_cast<GObjTemplateOptions*>(options)->gobj;
  // Keeps one unit free in the buffer for the terminator written after the copy.
  if (!measurement || length <= 0 || length >= kParameterUnits) return kMFSStream_SyntaxError;
  char16_t name[kParameterUnits];
  if (options->encoding == kEncodingUTF16) {
    const auto* units = static_cast<const char16_t*>(text);
    std::copy(units, units + length, name);
  } else {
    // Bytes are widened one by one; reading them as unsigned keeps values from 128 upwards from
    // turning negative on the way.
    const auto* bytes = static_cast<const unsigned char*>(text);
    for (int32_t i = 0; i < length; ++i) name[i] = bytes[i];
  }
  name[length] = 0;
  if (length == 1) {
    switch (name[0]) {
      case u'=':
        // Without a name there is nothing for the equals sign to follow, so it gives way to a Null
        // node.
        if (Measure(measurement)->nameOrigin == kNameOrigin_None)
          return Deliver(node, parent, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
        return Deliver(node, parent, NewTextFromTable(kUnitsTable, kEqualsEntry));
      case u'C': {
        int32_t distancePower = 0, anglePower = 0;
        // The choice is fixed when the tree is built: a measurement without units gets no Units
        // cell, and updateSecondaryMeasureGeometry relies on that when units change.
        const char* markup = UnitsShown(measurement, &distancePower, &anglePower) ? kClusterWithUnits : kClusterWithoutUnits;
        const int32_t result = ReadNested(node, markup, kEncodingCodePage1252, parent, options);
        if (result <= kMFSStream_Warning) SetCell(measurement, kMeasureMapCell_ValueUnitCluster, *node);
        return result;
      }
      case u'N':
        return NameParameter(node, parent, measurement);
      case u'U': {
        int32_t distancePower = 0, anglePower = 0;
        // Of the templates here, only the units switch asks for "U", and that is reached through
        // the cluster chosen when units are shown.
        Porvane_Assert(UnitsShown(measurement, &distancePower, &anglePower), 1,
                       "UniMeasure_MFS_parameterInternalizer(%X) being asked for empty units.  What happened to %U "
                       "prequalification?.");
        *node = GObjMFS_BuildUnitsMFS(anglePower, distancePower, parent);
        return *node ? kMFSStream_OK : kMFSStream_NoMemory;
      }
      case u'V':
        return ValueParameter(node, parent, measurement);
      case u'u': {
        const int32_t result = ReadNested(node, kUnitsSwitch, kEncodingCodePage1252, parent, options);
        // The cell holds the switch around the units, so hiding and showing them goes through that
        // one node.
        if (result <= kMFSStream_Warning) SetCell(measurement, kMeasureMapCell_Units, *node);
        return result;
      }
      case u'M':
      case u'm':
        return Deliver(node, parent, MeasuredPrefix(name[0] == u'M'));
      case u'-':
        return kMFSStream_SyntaxError;
      default:
        break;
    }
  } else if ((name[0] == u'M' || name[0] == u'm') && AllDigits(name + 1, length - 1)) {
    return MeasuredLabelParameter(node, name, length, parent, options, measurement);
  } else if (name[0] == u'-') {
    return SeparatorParameter(node, name, length, parent, measurement);
  }
  // The name is UTF-16 by now, whatever the caller read, so the encoding is changed in a copy of
  // the options.
  GObjTemplateOptions generic = *reinterpret_cast<GObjTemplateOptions*>(options);
  generic.base.encoding = kEncodingUTF16;
  return GObj_MFS_GenericGObjTemplateParameterInternalizer(node, name, length, parent, &generic.base);
}

void RemanufactureMeasureMFS(GObj measurement) {
  ValueKindData* m = Measure(measurement);
  Porvane_Assert(!m->text.rebuilding, 2,
                 "RemanufactureMeasureMFS() should not be called while locked---why didn't MeasureConstraint() "
                 "disqualify this caller?");
  // Raised for the whole read and lowered on success and failure alike; the assertion above turns
  // a nested rebuild away.
  m->text.rebuilding = 1;
  // The cells are emptied while the old root still exists, and the read then fills them with nodes
  // of the new tree.
  MetaTextGObj_ClearMFSMap(measurement);
  int32_t result = 0;
  MemRef root = Read(measurement, kWholeText, kEncodingCodePage1252, &result);
  // Fetched again after the read instead of relying on the pointer taken before it.
  m = Measure(measurement);
  if (!root) {
    // A failed read may have left cells pointing to nodes that are now disposed of. Clearing them
    // again also leaves the Name cell empty, so the next refresh tries another rebuild; the old
    // root stays.
    MetaTextGObj_ClearMFSMap(measurement);
  } else {
    // The old tree goes only once its replacement exists, so the measurement is not left without a
    // text when reading fails.
    if (m->text.root) MFS_DisposeSubexpression(m->text.root);
    m->text.root = MFS_ReintegrateNode(root, nullptr);
    m->distanceUnitAtBuild = Sketch_GetDistanceUnit();
    m->angleUnitAtBuild = Sketch_GetAngleUnit();
    int32_t distancePower = 0, anglePower = 0, unknown = 0;
    Measure_GetUnitPowers(measurement, &distancePower, &anglePower, &unknown);
    // Remembered for the refresh, which looks for a fraction of pi only when this is set.
    m->radianAngle = m->angleUnitAtBuild == 0 && !unknown && distancePower == 0 && anglePower == 1 ? 1 : 0;
  }
  m->text.rebuilding = 0;
  // The edit session is told after the flag is lowered.
  if (gSketch && gSketch->editSession) SketchMFS_MidEdit_NotifyRemanufacturedMetaTextGObj(measurement);
}

void updateSecondaryMeasureGeometry(GObj measurement) {
  // Held for the whole refresh, during which m is kept across the rebuild.
  GMem_LockScope lock(measurement);
  ValueKindData* m = Measure(measurement);
  const int32_t distanceUnit = Sketch_GetDistanceUnit();
  const int32_t angleUnit = Sketch_GetAngleUnit();
  // An empty Name cell is the sign that the map was cleared; every origin fills it, even the one
  // that shows no name.
  bool rebuild = MetaText_GetMapCell(measurement, kMeasureMapCell_Name) == kNullMemRef;
  if (distanceUnit != m->distanceUnitAtBuild || angleUnit != m->angleUnitAtBuild) {
    // Changed units matter only where units are shown. A ratio merely records the new settings,
    // which spares it this comparison until they change again.
    if (MetaText_GetMapCell(measurement, kMeasureMapCell_Units)) {
      rebuild = true;
    } else {
      m->distanceUnitAtBuild = distanceUnit;
      m->angleUnitAtBuild = angleUnit;
    }
  }
  if (rebuild) RemanufactureMeasureMFS(measurement);
  // Still empty when the rebuild failed; then no cells exist to write to.
  if (MetaText_GetMapCell(measurement, kMeasureMapCell_Name)) {
    const WebThread map = m->text.map;
    int32_t numerator = 0, denominator = 0, negative = 0;
    if (m->valueDefined) {
      // A fraction of pi is tried first, and only for radian angles; any other value is written
      // with the measurement's precision.
      if (m->radianAngle && GetPiFraction_UTIL(m->value, &numerator, &denominator, &negative)) {
        m->piFraction = 1;
        MFSMap_UpdateScientificNotationFractionOrMultiple(map, kMeasureMapCell_Value, numerator, denominator, negative);
      } else {
        m->piFraction = 0;
        MFSMap_UpdatePossibleScientificNotationValue(map, kMeasureMapCell_Value, m->value, m->precision,
                                                     kValueDisplay_Plain);
      }
    } else {
      char16_t undefined[kStringUnits];
      if (!OS_GetStringAsUTF16(kUnitsTable, kUndefinedEntry, undefined, kStringUnits)) undefined[0] = 0;
      MFSMap_UpdateScientificNotationValueText(map, kMeasureMapCell_Value, undefined);
    }
    // The units stay in the tree and only change visibility, so a value that becomes defined again
    // needs no rebuild.
    if (const MemRef units = MetaText_GetMapCell(measurement, kMeasureMapCell_Units))
      SwitchNode_SwitchVisibility(units, m->valueDefined ? 1 : 0);
    const MemRef cluster = MetaText_GetMapCell(measurement, kMeasureMapCell_ValueUnitCluster);
    Porvane_Assert(cluster && MFS_Node(cluster)->kind == kMFSKind_Switch, 2,
                   "updateSecondaryMeasureGeometry() finds the MFSMap's valueUnitCluster is not a switcher!");
    // Follows the text changes and comes before the dimensions are updated, so the new size takes
    // the altered cases into account.
    SwitchNode_PropagateCaseDirtiness(cluster, 1);
    GObj_UpdateTextDimensions(measurement, 0);
    // The record's style and colour follow the text only after a rebuild, since a refresh of the
    // value leaves the tokens' styles alone.
    if (rebuild && m->text.root) {
      OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
      const MFSDrawContext context = MFS_MakeDrawContext(port, &m->text.style);
      MFS_Style style{};
      MemRef root = m->text.root;
      MFS_GetStyleFromTokenRange(&root, &context, 0, MFS_Node(root)->metrics.tokenCount, 0, &style);
      OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
      GObjRecord* rec = GObj_Deref(measurement);
      rec->textStyle = style;
      OS_Color color{};
      // The colour is copied only when the common style of all tokens yields one; otherwise the
      // record keeps its own.
      if (OS_GetStyleColor(&style, &color)) rec->color = color;
    }
  }
  m->text.appearanceStale = 0;
}

void MeasureTextType_UpdateGObjTextDimensions(GObj measurement) {
  MetaTextData* text = MetaText_Data(measurement);
  Porvane_Assert(text && text->root, 2, "MeasureTextType_UpdateGObjTextDimensions() doesn't find any MFS.");
  if (!text || !text->root) return;
  MFS_Style_ValidateRange(&text->style, 1, 0);
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
  const MFSDrawContext context = MFS_MakeDrawContext(port, &text->style);
  // The text must be measured before its metrics are read, and measuring needs a drawing context,
  // borrowed here and handed back at once.
  MFS_EnsureMeasured(text->root, &context);
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
  const MFSMetrics& metrics = MFS_Node(MetaText_Data(measurement)->root)->metrics;
  INT_Rect& bounds = GObj_Deref(measurement)->bounds;
  // Left and top stay put and the other two edges are derived. With left 100, width 50, overhang 2
  // and a margin of 3, right becomes 158. The sum is done in 64 bits so that it cannot overflow
  // before being clamped to 30000.
  const int64_t right = int64_t{bounds.left} + metrics.width + metrics.overhang + 2 * gDrawMetricTextFrameHMargin;
  const int64_t bottom = int64_t{bounds.top} + metrics.ascent + metrics.descent + 2 * gDrawMetricTextFrameVMargin;
  bounds.right = static_cast<INT_Coord>(std::clamp<int64_t>(right, -30000, 30000));
  bounds.bottom = static_cast<INT_Coord>(std::clamp<int64_t>(bottom, -30000, 30000));
}

// Takes over customName, which must be given exactly when the origin is custom. The previous
// custom name is disposed of unless the same tree is passed in again.
void ResetAppearance(GObj measurement, int32_t origin, MemRef customName) {
  ValueKindData* m = Measure(measurement);
  Porvane_Assert((m->customName != kNullMemRef) == (m->nameOrigin == kNameOrigin_Custom), 1,
                 "ResetAppearance() finds customNameOrigin/customName mismatch in GObj!");
  Porvane_Assert((customName != kNullMemRef) == (origin == kNameOrigin_Custom), 1,
                 "ResetAppearance() finds  customNameOrigin/customName mismatch in caller!");
  const int32_t old = m->nameOrigin;
  if (old == kNameOrigin_Custom && m->customName && m->customName != customName)
    MFS_DisposeSubexpression(m->customName);
  m->customName = customName;
  // An unchanged origin needs no work, except a custom one, whose name may have changed although
  // its origin did not.
  if (origin != kNameOrigin_Custom && origin == old) return;
  m->nameOrigin = origin;
  MetaTextGObj_ClearMFSMap(measurement);
  // Objects of a tool are not constrained here; their cleared map alone records the change.
  if (GObj_Deref(measurement)->SObjIndex == kNotAScriptObject) GObj_reconstrainAndRedraw(measurement);
  Label_UpdateDependents(measurement);
}

void ResetAppearance_NamedFromTemplate(GObj measurement) { ResetAppearance(measurement, kNameOrigin_Template, kNullMemRef); }
void ResetAppearance_NoVisibleName(GObj measurement) { ResetAppearance(measurement, kNameOrigin_None, kNullMemRef); }
void ResetAppearance_NamedFromLabel(GObj measurement) { ResetAppearance(measurement, kNameOrigin_Label, kNullMemRef); }

// Reads the name afresh into a separate tree, so the caller may keep or change it. It goes to the
// parent if there is one, otherwise to the caller.
MemRef Unimeasure_GetVisibleName(GObj measurement, MemRef parent) {
  Porvane_Assert(Genus_IsA(GObj_Deref(measurement)->genus, UniMeasure_Genus) && Value_IsValueKind(measurement), 2,
                 "Unimeasure_GetVisibleName() called on a non-unimeasure.");
  GMem_LockScope lock(measurement);
  const bool sketchObject = GObj_Deref(measurement)->SObjIndex == kNotAScriptObject;
  // The live map keeps pointing into the shown text.
  const MemRef saved = sketchObject ? MetaText_GetMapCell(measurement, kMeasureMapCell_Name) : kNullMemRef;
  int32_t result = 0;
  const MemRef name = Read(measurement, kNameOnly, kEncodingCodePage1252, &result);
  // Reading the name entered the new node in the map. The cell must point into the shown text
  // again, or later refreshes would work with a tree owned by someone else.
  if (sketchObject) SetCell(measurement, kMeasureMapCell_Name, saved);
  if (!name) return kNullMemRef;
  if (parent) {
    MFS_AddNewChild(parent, name);
    MFS_MarkNeedsReintegration(parent);
  }
  return name;
}

MemRef Unimeasure_GetReadableNameOrLabel(GObj measurement, MemRef parent) {
  Porvane_Assert(Genus_IsA(GObj_Deref(measurement)->genus, UniMeasure_Genus) && Value_IsValueKind(measurement), 2,
                 "Unimeasure_GetReadableNameOrLabel() called on a non-unimeasure.");
  // A measurement that hides its name still needs something readable, so its label is used
  // instead.
  if (Measure(measurement)->nameOrigin != kNameOrigin_None) return Unimeasure_GetVisibleName(measurement, parent);
  int32_t length = 0;
  const char16_t* label = Label_GetLockedLabelPtr(measurement, kLabelState_DefaultFixed, &length);
  // The node is made while the label is locked, since the pointer is to be used only until the
  // unlock below.
  const MemRef text = MFS_NewTextNodeW(label, length, kNullMemRef);
  Label_UnlockLabel(measurement);
  if (text && parent) {
    MFS_AddNewChild(parent, text);
    MFS_MarkNeedsReintegration(parent);
  }
  return text;
}

// Brings each variant number down to one of five appearances. Numbers 11 and 14 depend on the
// object: 11 is the label of a parameter but the name of anything else, and 14 is a parameter's
// value but otherwise the name.
int32_t simplifyToKnownVariant(int32_t variant, GObj measurement) {
  const bool parameter = IsActualParameter(measurement) != 0;
  switch (variant) {
    case 1: return kMeasureVariant_WholeText;
    case 2: return kMeasureVariant_Name;
    case 3: return kMeasureVariant_Label;
    case 4: return kMeasureVariant_ValueAsAddend;
    case 10: return kMeasureVariant_Label;
    case 11: return parameter ? kMeasureVariant_Label : kMeasureVariant_Name;
    case 13: return kMeasureVariant_ValueAsAddend;
    case 14: return parameter ? kMeasureVariant_ValueWithUnits : kMeasureVariant_Name;
    default: return kMeasureVariant_ValueWithUnits;  // 0, 5 to 9, 12 and anything above 14
  }
}

// The rows are constant data; the caller gets a pointer to them and the number that apply.
int32_t UniValueEmbeddedText_GetVariants(GObj measurement, const EmbeddedTextAppearance** rows) {
  if (GObj_Deref(measurement)->kind == MeasureKind) {
    *rows = kMeasurementVariants;
    return static_cast<int32_t>(std::size(kMeasurementVariants));
  }
  *rows = kCalculationVariants;
  return IsActualParameter(measurement) ? kParameterVariantCount : static_cast<int32_t>(std::size(kCalculationVariants));
}

void UniValueEmbeddedText_GetAppearanceDependencies(GObj measurement, int32_t variant, int32_t* dependsOnValue,
                                                    int32_t* refreshAlways, int32_t* undefinedNow) {
  *dependsOnValue = 0;
  *refreshAlways = 0;
  *undefinedNow = 0;
  // The label and the name do not follow the value; the whole text follows both. Only the bare
  // value reports undefinedNow, because the whole text shows its own message.
  switch (simplifyToKnownVariant(variant, measurement)) {
    case kMeasureVariant_WholeText:
      *dependsOnValue = 1;
      *refreshAlways = 1;
      break;
    case kMeasureVariant_Label:
    case kMeasureVariant_Name:
      *refreshAlways = 1;
      break;
    default:  // the value, with units or as an addend
      *dependsOnValue = 1;
      *undefinedNow = GObj_Deref(measurement)->defined ? 0 : 1;
      break;
  }
}

MemRef UniValueEmbeddedText_GetCurrentAppearance(GObj measurement, int32_t variant, int32_t* unitPowerA,
                                                 int32_t* unitPowerB, int32_t* shared, MFS_Style* style,
                                                 int32_t* callerOwns, int32_t) {
  *unitPowerA = 0;
  *unitPowerB = 0;
  *shared = 0;
  *callerOwns = 1;
  if (style) *style = GObj_Deref(measurement)->textStyle;
  switch (simplifyToKnownVariant(variant, measurement)) {
    case kMeasureVariant_WholeText: {
      // A stale text is brought up to date first, since the caller is about to share the very tree
      // the measurement shows.
      if (Measure(measurement)->text.appearanceStale) {
        GObj_constrain(measurement, nullptr, 1);
        Porvane_Assert(!Measure(measurement)->text.appearanceStale, 1,
                       "UniValueEmbeddedText_GetCurrentAppearance() failed to update iEmbeddedGObj when "
                       "constraintAppearanceIntentionallyOutOfDate");
      }
      *shared = 1;
      *callerOwns = 0;
      // The only variant that hands out the live root; it stays the measurement's property, as the
      // two flags tell the caller. The others make new nodes that the caller owns.
      return Measure(measurement)->text.root;
    }
    case kMeasureVariant_Label: {
      int32_t length = 0;
      // The pointer is not used; the label is asked for in its permanent state before it is
      // duplicated.
      Label_GetLockedLabelPtr(measurement, kLabelState_DefaultPermanent, &length);
      Label_UnlockLabel(measurement);
      return Label_DuplicateLabelMFS(measurement);
    }
    case kMeasureVariant_Name: {
      GMem_LockScope lock(measurement);
      int32_t result = 0;
      // Read from the template whatever the stored origin, so a custom or hidden name plays no
      // part here. Null tells the caller of a failure.
      return TemplateName(measurement, &result);
    }
    default: {
      const bool addend = simplifyToKnownVariant(variant, measurement) == kMeasureVariant_ValueAsAddend;
      const ValueKindData* m = Measure(measurement);
      const bool negative = m->valueDefined && m->value < 0;
      MemRef value = ValueNotation(measurement, addend);
      // An undefined value is returned as it is, with no plus or minus before its message. Zero
      // counts as positive and gets the plus template.
      if (!value || !addend || !Measure(measurement)->valueDefined) return value;
      MemRef parameters[1] = {value};
      return UtilMFS_InstantiateTemplateWithStaticParameters(negative ? kNegativeAddend : kPositiveAddend,
                                                             kEncodingUTF16, parameters, 1);
    }
  }
}

int32_t UniValueEmbeddedText_SimplifyVariant(GObj measurement, int32_t variant) {
  return simplifyToKnownVariant(variant, measurement);
}

namespace {

const EmbeddedTextService kUniValueEmbeddedText = {
    UniValueEmbeddedText_GetVariants, UniValueEmbeddedText_GetAppearanceDependencies,
    UniValueEmbeddedText_GetCurrentAppearance, UniValueEmbeddedText_SimplifyVariant};

}  // namespace

// One constant service serves all objects; the object itself is passed to each of its procedures.
const EmbeddedTextService* MeasureKind_GetEmbeddedTextProcs(GObj) { return &kUniValueEmbeddedText; }
