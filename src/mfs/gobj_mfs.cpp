// Object notation: names decorated by kind, the statement templates and their parameter
// languages, lists of objects and units.
//
// Invariants: a parameter's node is appended to the parent being built and handed out in
// *node; a parameter that fails leaves nothing behind. Objects read from documents may be
// damaged: a template that names a parent the object lacks is a syntax error, and a plot
// type out of range warns and gives the plain template, rather than ending the program.
#include "mfs/gobj_mfs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_description.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "graphing/axis_tick_drag.h"
#include "iterate/iterate_map_data.h"
#include "labels/label.h"
#include "labels/label_notation.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_supersub_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "paths/angle_marker.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"

// Above zero while names are wanted in linear form. GObjMFS_InstantiateScriptTextTemplate sets it
// to 1 for one reading and back to 0, GObjMFS_GetNameAsMFS raises it by one around a measure's
// readable name, and the name callbacks only test it for being positive. A new return between a
// raise and its matching drop would leave later names linear.
int32_t gLinearMfsNestLevel = 0;

namespace {

constexpr int32_t kTextEncodingUTF16 = 8;
constexpr int32_t kTemplateUnits = 512;
constexpr int32_t kStringUnits = 257;

constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kUnitsTable = 7;
constexpr int32_t kStatementTable = 13;
constexpr int32_t kCalculatorTable = 14;
constexpr int32_t kListSeparatorEntry = 20;
constexpr int32_t kAndEntry = 29;
constexpr int32_t kEllipsisEntry = 31;
constexpr int32_t kStatementPrefixEntry = 151;
constexpr int32_t kHiddenMarkEntry = 157;
// Both entries are read as markup with the object's options, so their parameters resolve like
// those of the statement itself. They are expected to take the finished name out of the options
// through a "$" parameter.
constexpr int32_t kBoldNameEntry = 172;
constexpr int32_t kQuotedNameEntry = 173;
constexpr int32_t kMenuValueEntry = 41;
constexpr int32_t kMenuFunctionNotationEntry = 42;
constexpr int32_t kMenuDataFunctionEntry = 43;

constexpr int32_t kSymbolArrow = 0xAE;

// The name templates, by index.
const char16_t* const kLabelTemplates[] = {
    u"<%>",
    u"<SO5<%>>",
    u"<SO4<%>>",
    u"<SO2<%>>",
    u"<SO3<%>>",
    u"<H<!D0><%>>",
    u"<H<!100><%>>",
    u"<H<!102><%>>",
    u"<H<%'X2'><T' = '><%'1'><(<%'Y2'>>>",
    u"<H<%[I<T'x'>]><T' = '><%'1'><(<%[I<T'y'>]>>>",
    u"<H<%'Y2'><T' = '><%'1'><(<%'X2'>>>",
    u"<H<%[I<T'y'>]><T' = '><%'1'><(<%[I<T'x'>]>>>",
    u"<H<%[I<T'r'>]><T' = '><%'1'><(<%[I<!71>]>>>",
    u"<H<%[I<!71>]><T' = '><%'1'><(<%[I<T'r'>]>>>",
};
// Subscripts of kLabelTemplates, so the two must be reordered together. Templates 8 to 13 are
// reached through kPlotTemplates, except that 11 is also named here as the fallback for an unknown
// plot type.
enum : int32_t {
  kPlainTemplate = 0,
  kArcTemplate = 1,
  kLineTemplate = 2,
  kSegmentTemplate = 3,
  kRayTemplate = 4,
  kAngleSignTemplate = 5,
  kCircleTemplate = 6,
  kTriangleTemplate = 7,
  kPlotYofXScriptTemplate = 11,
};
// Plot templates by plot type, on a coordinate system and in a script.
constexpr int32_t kPlotTemplates[4][2] = {{10, 11}, {8, 9}, {12, 12}, {13, 13}};

// Gives an all-default set when there are no current preferences, so callers can read a field
// without a test. GObjMFS_ItalicizeIfPreferred asks for the preferences itself and treats their
// absence as no italics.
const SketchPrefs& CurrentPrefs() {
  static const SketchPrefs none{};
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  return prefs ? *prefs : none;
}

// The cast holds only if the options being read are the base of a GObjTemplateOptions and that
// base lies at its start. Anyone who installs one of the internalizers below must therefore pass
// such an object, never a bare MFS_StreamInOptions.
GObjTemplateOptions& Options(MFS_StreamInOptions* options) { return *reinterpret_cast<GObjTemplateOptions*>(options); }

WebShortType ParentCount(GObj gobj) {
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &n);
  return n;
}

// The node appended as the parent's last child (a free root when there is no parent).
MemRef Append(MemRef parent, MemRef node) {
  // A null node passes straight through, so the parent is neither changed nor marked when building
  // the node failed.
  if (node && parent) {
    MFS_AddNewChild(parent, node);
    MFS_MarkNeedsReintegration(parent);
  }
  return node;
}

// Gives the node to the parent being read and hands it out; 2 for no node.
int32_t Deliver(MemRef* out, MemRef parent, MemRef node) {
  *out = Append(parent, node);
  // A null node is reported as lack of memory whatever the reason it is null. A parameter that is
  // legitimately empty must therefore deliver a Null-kind node, as "#" and "*" do below.
  return node ? kMFSStream_OK : kMFSStream_NoMemory;
}

// Warnings count as success and keep the tree. For anything worse the partial tree is disposed and
// null returned. The result can still be OK with a null root, which is why callers turn a null
// without an error code into kMFSStream_NoMemory.
MemRef StreamInUTF16(const char16_t* markup, MFS_StreamInOptions* options, int32_t* result) {
  MemRef root = kNullMemRef;
  // Used when the caller has no options. It carries no parameter internalizer, so it suits markup
  // without object parameters.
  MFS_StreamInOptions plain = {nullptr, nullptr, kTextEncodingUTF16, 0, 0};
  *result = MFS_StreamIn(&root, markup, options ? options : &plain);
  if (*result > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

// The markup of a parameter's name (count units), terminated, read with the options.
MemRef StreamInName(const char16_t* name, int32_t count, MFS_StreamInOptions* options, int32_t* result) {
  // The name is a counted slice of the surrounding markup, while the reader takes a terminated
  // string, hence the copy. At most 511 units fit beside the terminator; a longer or empty name is
  // a syntax error rather than a truncated one.
  char16_t markup[kTemplateUnits];
  if (count <= 0 || count >= kTemplateUnits) {
    *result = kMFSStream_SyntaxError;
    return kNullMemRef;
  }
  std::copy(name, name + count, markup);
  markup[count] = 0;
  // The same options go down to the nested reading, so parameters inside the name refer to the
  // same object and share its cached value.
  return StreamInUTF16(markup, options, result);
}

MemRef NewText(const char16_t* text) { return MFS_NewTextNodeW(text, UTF16char_strlen(text), kNullMemRef); }

MemRef NewHorizontal() { return MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0); }

bool IsFunctionPlot(const GObjRecord* rec) { return Genus_IsA(rec->genus, FunctionPlot_Genus); }
bool IsFunction(const GObjRecord* rec) { return rec->kind == ExpressionKind && Genus_IsA(rec->genus, Function_Genus); }
bool InScript(const GObjRecord* rec) { return rec->SObjIndex != kNotAScriptObject; }

// The projection of a function (its expression type) or function plot (its plot type).
int32_t ProjectionOf(GObj gobj) {
  // The two kinds keep the projection in different data. The caller must already know that the
  // object is a sampler or an expression, because anything that is not a sampler is read as an
  // expression.
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->kind == SamplerKind ? Sampler_Data(gobj)->projection : Expression_Data(gobj)->exprType;
}

// The template index of the object's name and whether its kind gives a sign of its own.
int32_t NameTemplate(GObj gobj, bool* ownSign) {
  const GObjRecord* rec = GObj_Deref(gobj);
  int32_t index = kPlainTemplate;
  *ownSign = false;
  // Signs such as the segment bar or the circle are used only in exactly this state. An object
  // with a higher state other than the default parental one keeps the plain template, and so shows
  // its label alone.
  if (rec->label.state == kLabelState_ParentalTemp) {
    // ownSign is set before the genus is looked at, so a straight object of some other genus keeps
    // the plain template and still counts as having its own sign. With flavour 0 it then gets no
    // genus word.
    if (rec->kind == StraightKind) {
      *ownSign = true;
      if (Genus_IsA(rec->genus, Segment_Genus))
        index = kSegmentTemplate;
      else if (Genus_IsA(rec->genus, Ray_Genus))
        index = kRayTemplate;
      else if (Genus_IsA(rec->genus, Line_Genus))
        index = kLineTemplate;
    } else if (rec->kind == CircleKind || rec->kind == CircleInteriorKind) {
      index = kCircleTemplate;
      *ownSign = true;
    } else if (rec->kind == PolygonKind && Genus_IsA(rec->genus, Triangle_Genus)) {
      index = kTriangleTemplate;
      *ownSign = true;
    } else if (rec->kind == ArcKind || rec->kind == ArcInteriorKind) {
      index = kArcTemplate;
      *ownSign = true;
    }
  } else if (rec->label.state == kLabelState_DefaultParental) {
    if (IsFunctionPlot(rec) && rec->kind == SamplerKind) {
      const int32_t type = Sampler_Data(gobj)->projection;
      // The type selects the row and being in a script selects the column. Type 1 on a coordinate
      // system gives template 8, whose variables are the axis names of parent 2; in a script it
      // gives template 9, with plain x and y instead. The range test must precede the subscript
      // because the type comes from the object's data.
      if (type >= 0 && type < 4) {
        index = kPlotTemplates[type][InScript(rec) ? 1 : 0];
      } else {
        Porvane_Assert(0, 1, "GObjMFS_GetNameAsMFS() doesn't recognize this exprType.");
        // The fallback is the "y = name(x)" form, which needs only parent 1 and no coordinate
        // system.
        index = kPlotYofXScriptTemplate;
      }
    } else if (!Genus_IsA(rec->genus, MetaDerivative_Genus)) {
      // These are the objects for which the plain template is expected in this state. The list
      // only decides whether a warning is raised; the index stays plain either way.
      const bool known = Label_IsTransformedImage(gobj) || (rec->relation == Polygon_C && rec->kind == PolygonKind) ||
                         Genus_IsA(rec->genus, UniMeasure_Genus) || rec->kind == ActionKind ||
                         rec->kind == AngleMarkerKind;
      Porvane_Assert(known, 1, "Not sure we know how to handle this default parental.");
    }
  }
  // Tested after the state branches so that it can replace their choice. None of those branches
  // picks a sign for an angle marker, so a template other than the plain one at this point is
  // worth a warning.
  if (rec->kind == AngleMarkerKind && AngleMarker_LabelNeedsAngleSign(gobj, kLabelState_ParentalTemp, nullptr)) {
    Porvane_Assert(index == kPlainTemplate, 1,
                   "GObjMFS_GetNameAsMFS():AngleMarker handler switching from a non-obvious prior template to "
                   "angleSymbol.");
    index = kAngleSignTemplate;
    *ownSign = true;
  }
  return index;
}

// The callback form of the name, used for list items and for the operands of expressions. Flavour
// -1 means no genus word, and linearity follows the reading in progress.
MemRef NameOf(GObj gobj, MemRef parent, void*) { return GObjMFS_GetNameAsMFS(gobj, parent, -1, gLinearMfsNestLevel > 0); }

// Indexed by projection and giving the number that VariableName takes. The variables form the
// pairs 0 with 1 and 2 with 3, and the second table swaps each pair: projection 2 has independent
// variable 2 and dependent variable 3.
constexpr int32_t kIndependentOf[] = {0, 1, 2, 3};
constexpr int32_t kDependentOf[] = {1, 0, 3, 2};

MemRef VariableName(int32_t projection, bool italicPreferred) {
  MemRef node = kNullMemRef;
  if (FunctionIndependentVariableName(projection, 0, &node) != kMFSStream_OK) return kNullMemRef;
  if (!italicPreferred) return node;
  // GObjMFS_ItalicizeIfPreferred returns null without releasing the node when it can't make the
  // style, so the plain node has to be disposed here.
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(node);
  if (!styled) MFS_DisposeSubexpression(node);
  return styled;
}


// "^" parameters: the description text of a letter, optionally flavoured.
int32_t DescriptionTextParameter(MemRef* node, const char16_t* name, int32_t length, MemRef parent, GObj gobj) {
  char16_t separator[8] = {};
  OS_GetStringAsUTF16(kInterfaceTable, 49, separator, 8);
  int32_t flavor = 0;
  // The name is either "^" and a letter, or those two followed by the separator from the string
  // table and a flavour letter counted from a = 0, so a final "c" means flavour 2. Any other
  // length, separator or flavour is a syntax error.
  if (length == 4 && name[2] == separator[0] && name[3] >= u'a' && name[3] <= u'z')
    flavor = name[3] - u'a';
  else if (length != 2)
    return kMFSStream_SyntaxError;
  constexpr int32_t kCapacity = 1024;
  char16_t text[kCapacity + 1];
  DescriptionContext context{gobj};
  // The count is held to the capacity, so a larger one returned by the callback can't make the
  // text node read past the buffer.
  const int32_t n = std::min(getDescriptionTextCallbackProc(name[1], flavor, &context, kCapacity, text), kCapacity);
  return Deliver(node, parent, MFS_NewTextNodeW(text, n, kNullMemRef));
}

// The name of a function for "N": the label, f(x), or the dependent variable with a prime
// for each derivative.
MemRef FunctionNameNotation(GObj gobj) {
  const ExpressionKindData* e = Expression_Data(gobj);
  const MemRef run = NewHorizontal();
  if (!run) return kNullMemRef;
  char16_t label[kStringUnits];
  Label_GetLabelString(gobj, kLabelState_ParentalTemp, label, kStringUnits, 1);
  const int italic = CurrentPrefs().italicLabels;
  bool built = true;
  // An expression type outside 0 to 3 has no variable names to look up, so the label stands alone.
  // It goes in the place of the variable with no function name before it.
  if (e->exprType == UniMeasure_ExprType || e->exprType < 0 || e->exprType > 3) {
    built = GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(nullptr, label, 0, italic, run);
  } else if (e->functionNotation) {
    char16_t independent[kCalcNameCapacity], dependent[kCalcNameCapacity];
    CalcExpr_GetVariableNamesOfDefaultProjection(e->exprType, independent, dependent);
    built = GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(label, independent, 0, italic, run);
  } else {
    char16_t independent[kCalcNameCapacity], dependent[kCalcNameCapacity + 64];
    CalcExpr_GetVariableNamesOfDefaultProjection(e->exprType, independent, dependent);
    int32_t n = UTF16char_strlen(dependent);
    int32_t guard = 0;
    // One prime is added for each derivative met while going up through the first parents, so the
    // derivative of a derivative gets two. The guard ends the walk after 64 steps even if the
    // parents form a loop, and the limit on n keeps one unit for the terminator.
    for (GObj g = gobj; g && GObj_Deref(g)->relation == Derivative_C && n < kCalcNameCapacity + 63 && guard < 64;
         g = GObj_GetParent(g, 0), ++guard)
      dependent[n++] = u'\'';
    dependent[n] = 0;
    built = GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(nullptr, dependent, 0, italic, run);
  }
  if (!built) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

// An object's parent named by a digit (1-9; 0 the object itself); none beyond its parents.
GObj PickObject(GObj gobj, char16_t digit) {
  if (digit == u'0') return gobj;
  // Digits count parents from 1 while GObj_GetParent counts from 0, so "3" asks for parent 2.
  return GObj_GetParent(gobj, digit - u'1');
}

// What the item callbacks need to find the objects of one list. It lives on the stack of
// GObjMFS_GetObjectSpecialParentList and is passed by address, so it must not be kept after the
// list is built.
struct ListOfObjects {
  GObj gobj;
  int32_t code;
  int32_t first;   // the first parent of the items
  int32_t step;    // the distance from an item's first object to its second, for pairs
  int32_t images;  // images per mapping, for the lists of images
  GObjMFS_NameProc name;
  void* data;
};

// A missing object yields null, which GObjMFS_BuildItemListMFS takes as failure of the whole list.
// The counts worked out for a list must therefore not reach past the objects that exist.
MemRef NameItem(GObj gobj, const ListOfObjects* list) { return gobj ? list->name(gobj, kNullMemRef, list->data) : kNullMemRef; }

// first, space, arrow, space, second.
MemRef PairItem(GObj a, GObj b, const ListOfObjects* list) {
  const MemRef run = NewHorizontal();
  if (!run) return kNullMemRef;
  const MemRef pieces[] = {NameItem(a, list), NewText(u" "), MFS_NewSymbolNode(kSymbolArrow, kNullMemRef), NewText(u" "),
                           NameItem(b, list)};
  bool complete = true;
  // Every piece that was made is hung on the run even after one has failed. Disposing the run then
  // releases them all, with no separate cleanup for the loose ones.
  for (MemRef p : pieces) {
    if (p)
      MFS_AddNewChild(run, p);
    else
      complete = false;
  }
  if (!complete) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

// Declared ahead because ListItem calls it for code 6.
MemRef ImagesOfMapping(int32_t mapping, void* data);

MemRef ListItem(int32_t i, void* data) {
  const ListOfObjects* list = static_cast<const ListOfObjects*>(data);
  const GObj g = list->gobj;
  // Codes 1, 4 and 5 share the default case and differ only in the first parent. Code 2 pairs
  // neighbours (0 with 1, 2 with 3), while code 3 pairs a parent with the one a whole step further
  // on.
  switch (list->code) {
    case 2:
      return PairItem(GObj_GetParent(g, 2 * i), GObj_GetParent(g, 2 * i + 1), list);
    case 3:
      return PairItem(GObj_GetParent(g, list->first + i), GObj_GetParent(g, list->first + i + list->step), list);
    case 6:
      return ImagesOfMapping(i, data);
    case 7:
      return NameItem(static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(g)->children, static_cast<WebShortType>(i))),
                      list);
    default:
      return NameItem(GObj_GetParent(g, list->first + i), list);
  }
}

struct MappingImages {
  const ListOfObjects* list;
  int32_t base;
};

MemRef MappingImage(int32_t k, void* data) {
  const MappingImages* m = static_cast<const MappingImages*>(data);
  return NameItem(GObj_GetParent(m->list->gobj, m->base + k), m->list);
}

// The n images of one mapping, in braces when there are several.
MemRef ImagesOfMapping(int32_t mapping, void* data) {
  const ListOfObjects* list = static_cast<const ListOfObjects*>(data);
  // The pre-images come first and each mapping's images follow as one block of the same size. With
  // first 1 and two images per mapping, mapping 0 starts at parent 3 and mapping 1 at parent 5.
  MappingImages images{list, list->first + (mapping + 1) * list->images};
  // Each mapping shows at most four images before the ellipsis and uses no "and", which is kept
  // for the outer list of mappings.
  MemRef inner = GObjMFS_BuildItemListMFS(list->images, 4, 0, MappingImage, &images);
  if (!inner || list->images <= 1) return inner;
  const MemRef braces = MFS_NewNode(kMFSKind_Braces, kNullMemRef, 0);
  if (!braces) {
    MFS_DisposeSubexpression(inner);
    return kNullMemRef;
  }
  MFS_AddNewChild(braces, inner);
  return braces;
}

// Reads the generic parameter's digit and, for "L", its flavour; false for a malformed name.
bool ParseObjectParameter(const char16_t* name, int32_t length, char16_t* letter, char16_t* digit, int32_t* flavor) {
  *flavor = 0;
  // A bare digit has no letter, which later selects the object's plain name without a genus word.
  if (length == 1 && name[0] >= u'0' && name[0] <= u'9') {
    *letter = 0;
    *digit = name[0];
    return true;
  }
  const char16_t c = name[0];
  if (c != u'+' && c != u'L' && c != u'X' && c != u'Y' && c != u'd' && c != u'r' && c != u'N') return false;
  *letter = c;
  int32_t at = 1;
  // "L|b1" is flavour 1 of the first parent: the flavour letter is at 2 and the digit at 3. A
  // flavour that isn't a small letter reads as 0 instead of failing, and "L1" also has flavour 0.
  if (c == u'L' && length == 4 && name[1] == u'|') {
    *flavor = name[2] >= u'a' && name[2] <= u'z' ? name[2] - u'a' : 0;
    at = 3;
  }
  // The digit must be the last unit, so trailing characters make the name malformed rather than
  // being ignored.
  if (length != at + 1 || name[at] < u'0' || name[at] > u'9') return false;
  *digit = name[at];
  return true;
}

}  // namespace

MemRef GObjMFS_ItalicizeIfPreferred(MemRef node) {
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  if (!prefs || !prefs->italicLabels) return node;
  const MemRef style = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  // On this failure the node is still the caller's and must be disposed there. On success it
  // belongs to the style node that is returned, and the caller should go on with that one.
  if (!style) return kNullMemRef;
  StyleNode_SetSingleStyle(style, kMFSStyle_Slant, 2);
  MFS_DemoteNodeBeneathNewParent(node, style);
  return style;
}

MemRef GObjMFS_ApplyDefaultTextStyle(MemRef node) {
  MFS_Style style{};
  if (gSketch) TextType_GetStyle(&style, kTextType_Measure, gSketch);
  const MemRef styled = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  // Unlike the italic helper this falls back to the unstyled node, so the caller always has its
  // tree back and never has to dispose it.
  if (!styled) return node;
  // Only the font of the measure style is applied; its other attributes are left out. Without a
  // sketch the font value is zero.
  StyleNode_SetSingleStyle(styled, kMFSStyle_Font, style.attr[kMFSStyle_Font]);
  MFS_DemoteNodeBeneathNewParent(node, styled);
  return styled;
}

MemRef MFS_NewTextNodeFromOSString(int32_t table, int32_t entry) {
  char16_t text[kStringUnits];
  // A missing string becomes an empty text node, so null from here means that the node could not
  // be made. GObjMFS_StreamInOSString returns null for a missing string instead.
  if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text, kStringUnits)) text[0] = 0;
  return NewText(text);
}

MemRef GObjMFS_StreamInOSString(int32_t table, int32_t entry) {
  char16_t markup[kTemplateUnits];
  if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), markup, kTemplateUnits)) return kNullMemRef;
  int32_t result = 0;
  return StreamInUTF16(markup, nullptr, &result);
}

MemRef GObjMFS_GetNameAsMFS(GObj gobj, MemRef parent, int32_t flavor, int linear) {
  const GObjRecord* rec = GObj_Deref(gobj);
  // A measure or calculation whose name comes from a template has its notation built from its
  // parents and skips everything below, including the genus word. A ratio asked for in linear form
  // is the exception and goes on to the label templates.
  if (Genus_IsA(rec->genus, UniMeasure_Genus) && (rec->kind == MeasureKind || rec->kind == ExpressionKind) &&
      nameOrigin(gobj) == kNameOrigin_Template && !(rec->relation == RatioM_C && linear)) {
    if (linear) ++gLinearMfsNestLevel;
    const MemRef name = Unimeasure_GetReadableNameOrLabel(gobj, parent);
    if (linear) --gLinearMfsNestLevel;
    return name;
  }
  // Must come before NameTemplate, which chooses by label state and expects the label to be at
  // least parental by then.
  Label_PromoteLabelAtLeast(gobj, kLabelState_ParentalTemp);
  bool ownSign = false;
  const int32_t index = NameTemplate(gobj, &ownSign);
  GObjTemplateOptions options = {};
  options.base = {GetGObjLabel_MFS_parameterInternalizer, nullptr, kTextEncodingUTF16, 0, 0};
  options.gobj = gobj;
  int32_t result = 0;
  MemRef name = StreamInUTF16(kLabelTemplates[index], &options.base, &result);
  if (options.cachedValue) MFS_DisposeSubexpression(options.cachedValue);
  if (!name) return kNullMemRef;
  // A positive flavour always puts the genus word before the name, 0 does so only when the
  // template has no sign of its own, and a negative one never does. With flavour 0 a parentally
  // labelled segment keeps just its bar.
  if (flavor > 0 || (flavor == 0 && !ownSign)) {
    char16_t genus[kStringUnits + 1];
    // The capacity passed is two units less than the buffer, which leaves room for the space and
    // the terminator written after the word.
    GetFlavoredGenusUnicode(Sketch_GetGObjDisplayGenus(gobj), 0, flavor, genus, kStringUnits - 1);
    const int32_t n = UTF16char_strlen(genus);
    genus[n] = u' ';
    genus[n + 1] = 0;
    const MemRef run = NewHorizontal();
    const MemRef word = run ? MFS_NewTextNodeW(genus, n + 1, kNullMemRef) : kNullMemRef;
    if (!word) {
      if (run) MFS_DisposeSubexpression(run);
      MFS_DisposeSubexpression(name);
      return kNullMemRef;
    }
    MFS_AddNewChild(run, word);
    MFS_AddNewChild(run, name);
    // The run is replaced by what reintegration returns, so only that node may be used or attached
    // from here on.
    name = MFS_ReintegrateNode(run, nullptr);
  }
  return Append(parent, name);
}

int32_t GetGObjLabel_MFS_parameterInternalizer(MemRef* node, const void* name, int32_t length, MemRef parent,
                                               MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  // Only the empty parameter "<%>" means the object's own label. Longer ones, such as the "1" or
  // "X2" of the plot templates, go on to the generic language.
  if (length > 0) return GObj_MFS_GenericGObjTemplateParameterInternalizer(node, name, length, parent, options);
  const GObj gobj = Options(options).gobj;
  if (!gobj) return kMFSStream_SyntaxError;
  Label_PromoteLabelAtLeast(gobj, kLabelState_ParentalTemp);
  Porvane_Assert(GObj_Deref(gobj)->label.state >= kLabelState_ParentalTemp, 2,
                 "GetGObjLabel_MFS_parameterInternalizer() assumes caller has categorized label to at least ParentalTemp.");
  return Deliver(node, parent, Label_DuplicateLabelMFS(gobj));
}

MemRef GObjMFS_GetDescriptionAsMFS(int32_t statement, GObj gobj) {
  char16_t templateText[kTemplateUnits];
  if (!OS_GetStringAsUTF16(kStatementTable, static_cast<uint16_t>(objDescriptionString(gobj, 0)), templateText,
                           kTemplateUnits))
    templateText[0] = 0;
  return GObjMFS_InstantiateScriptTextTemplate(statement, gobj, templateText);
}

MemRef GObjMFS_InstantiateScriptTextTemplate(int32_t statement, GObj gobj, const char16_t* templateText) {
  GObjTemplateOptions options = {};
  options.base = {GObjMFS_ScriptTextParameterInternalizer, nullptr, kTextEncodingUTF16, 0, 0};
  options.gobj = gobj;
  options.statement = statement;
  // The level is set and cleared outright rather than counted, so this function can't be entered
  // again while a template is being read; a nested call would drop the outer reading back to
  // non-linear names.
  Porvane_Assert(gLinearMfsNestLevel == 0, 1, "Linear formatting isn't handling the counter correctly. ");
  gLinearMfsNestLevel = 1;
  int32_t result = 0;
  MemRef tree = StreamInUTF16(templateText, &options.base, &result);
  Porvane_Assert(gLinearMfsNestLevel == 1, 1, "Handling of gLinearMfsNestLevel is flawed.");
  gLinearMfsNestLevel = 0;
  if (options.cachedValue) MFS_DisposeSubexpression(options.cachedValue);
  // Only a syntax error is replaced by visible text. Other failures come back as null, so callers
  // still have to test for it.
  if (result == kMFSStream_SyntaxError) return NewText(u"The template is malformed.");
  return tree;
}

MemRef GObjMFS_GetCalcMenuDescription(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  // Statement 0 means no number: a "#" parameter then yields an empty node instead of a "0. "
  // prefix.
  if (Genus_IsA(rec->genus, UniMeasure_Genus)) return GObjMFS_InstantiateScriptTextTemplate(0, gobj, u"<%0>");
  Porvane_Assert(Genus_IsA(rec->genus, Function_Genus), 1,
                 "GObjMFS_GetCalcMenuDescription() doesn't know how to handle this genus.");
  int32_t entry = kMenuValueEntry;
  // Data functions are sorted out first, so the notation flag is read only for expressions that
  // are not data functions.
  if (Genus_IsA(rec->genus, DataFunction_Genus))
    entry = kMenuDataFunctionEntry;
  else if (rec->kind == ExpressionKind && Expression_Data(gobj)->functionNotation)
    entry = kMenuFunctionNotationEntry;
  char16_t templateText[kTemplateUnits];
  if (!OS_GetStringAsUTF16(kCalculatorTable, static_cast<uint16_t>(entry), templateText, kTemplateUnits))
    templateText[0] = 0;
  return GObjMFS_InstantiateScriptTextTemplate(0, gobj, templateText);
}

int32_t GObjMFS_ScriptTextParameterInternalizer(MemRef* node, const void* nameUnits, int32_t length, MemRef parent,
                                                MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const char16_t* name = static_cast<const char16_t*>(nameUnits);
  GObjTemplateOptions& o = Options(options);
  if (length <= 0) return GObj_MFS_GenericGObjTemplateParameterInternalizer(node, nameUnits, length, parent, options);
  const GObj gobj = o.gobj;
  switch (name[0]) {
    case u'#': {
      if (length != 1) return kMFSStream_SyntaxError;
      if (o.statement == 0) return Deliver(node, parent, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
      char text[32];
      std::snprintf(text, sizeof text, "%i. ", static_cast<int>(o.statement));
      return Deliver(node, parent, MFS_NewTextNodeA(text, static_cast<int32_t>(std::char_traits<char>::length(text)),
                                                    kNullMemRef));
    }
    case u'$': {
      Porvane_Assert(o.cachedValue != kNullMemRef, 1,
                     "GObjMFS_ScriptTextParameterInternalizer() not obeying mutex conventions on cachedDollarValue.");
      // Ownership of the cached name passes to the tree here, and clearing the field keeps it from
      // being disposed or attached twice. A second "$" finds nothing and gets an empty node along
      // with the warning.
      const MemRef value = o.cachedValue ? o.cachedValue : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
      o.cachedValue = kNullMemRef;
      return Deliver(node, parent, value);
    }
    case u'&': {
      Porvane_Assert(o.cachedValue == kNullMemRef, 1,
                     "GObjMFS_ScriptTextParameterInternalizer() not obeying mutex conventions on cachedDollarValue.");
      if (o.cachedValue) MFS_DisposeSubexpression(o.cachedValue);
      o.cachedValue = kNullMemRef;
      int32_t result = 0;
      // The name is built before the surrounding entry is read, because that entry's "$" has to
      // find it waiting. A lone "&" names the object itself; anything after it is read as markup
      // in its own right.
      o.cachedValue = length == 1 ? StreamInUTF16(u"<%0>", options, &result)
                                  : StreamInName(name + 1, length - 1, options, &result);
      if (!o.cachedValue) return result > kMFSStream_Warning ? result : kMFSStream_NoMemory;
      const GObjRecord* rec = gobj ? GObj_Deref(gobj) : nullptr;
      // The quoted form needs both a label above the parental state and its aux flag; every other
      // object gets the bold form.
      const bool quoted = rec && rec->label.state > kLabelState_ParentalTemp && rec->label.aux;
      char16_t markup[kTemplateUnits];
      if (!OS_GetStringAsUTF16(kStatementTable, quoted ? kQuotedNameEntry : kBoldNameEntry, markup, kTemplateUnits))
        return kMFSStream_SyntaxError;
      const MemRef placed = StreamInUTF16(markup, options, &result);
      // A name left behind would trip the next "&" and could turn up under a later "$" that was
      // meant for another name.
      if (o.cachedValue) {  // the entry did not take it
        MFS_DisposeSubexpression(o.cachedValue);
        o.cachedValue = kNullMemRef;
      }
      if (!placed) return result > kMFSStream_Warning ? result : kMFSStream_NoMemory;
      return Deliver(node, parent, placed);
    }
    case u'*':
      if (length != 1) return kMFSStream_SyntaxError;
      if (gobj && GObj_Deref(gobj)->hidden)
        return Deliver(node, parent, MFS_NewTextNodeFromOSString(kStatementTable, kHiddenMarkEntry));
      return Deliver(node, parent, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
    case u'=': {
      if (length != 1) return kMFSStream_SyntaxError;
      char16_t markup[kTemplateUnits];
      if (!OS_GetStringAsUTF16(kStatementTable, kStatementPrefixEntry, markup, kTemplateUnits))
        return kMFSStream_SyntaxError;
      int32_t result = 0;
      const MemRef prefix = StreamInUTF16(markup, options, &result);
      if (!prefix) return result > kMFSStream_Warning ? result : kMFSStream_NoMemory;
      return Deliver(node, parent, prefix);
    }
    case u'^':
      if (!gobj) return kMFSStream_SyntaxError;
      return DescriptionTextParameter(node, name, length, parent, gobj);
    default:
      return GObj_MFS_GenericGObjTemplateParameterInternalizer(node, nameUnits, length, parent, options);
  }
}

int32_t GObj_MFS_GenericGObjTemplateParameterInternalizer(MemRef* node, const void* nameUnits, int32_t length,
                                                          MemRef parent, MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const char16_t* name = static_cast<const char16_t*>(nameUnits);
  const GObj gobj = Options(options).gobj;
  if (length <= 0 || !gobj) return kMFSStream_SyntaxError;
  const char16_t c = name[0];
  // The "<" is what marks these as nested markup. In the template parameter I<T'x'>, the part from
  // "<" is read as a tree of its own holding the text x, which is then slanted if labels are
  // italic. "R" does the same without the slant.
  if ((c == u'R' || c == u'I') && length > 1 && name[1] == u'<') {
    int32_t result = 0;
    MemRef tree = StreamInName(name + 1, length - 1, options, &result);
    if (!tree) return result > kMFSStream_Warning ? result : kMFSStream_NoMemory;
    tree = MFS_ReintegrateNode(tree, nullptr);
    if (c == u'I') {
      const MemRef styled = GObjMFS_ItalicizeIfPreferred(tree);
      if (!styled) {
        MFS_DisposeSubexpression(tree);
        return kMFSStream_NoMemory;
      }
      tree = styled;
    }
    return Deliver(node, parent, tree);
  }
  if (c == u'@' && length == 2 && name[1] >= u'1' && name[1] <= u'7')
    return Deliver(node, parent, GObjMFS_GetObjectSpecialParentList(gobj, name[1] - u'0', NameOf, nullptr));
  if (c == u'T') {
    double value = 0.0;
    WebShortType cells = 0;
    const WebCell* data = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->data, &cells);
    // The cell count is tested before any cell is read, since both the value and the unit selector
    // lie within the first eight cells.
    if (length != 2 || name[1] != u'A' || cells < 8) {
      Porvane_Assert(0, 1, "GObj_MFS_GenericGObjTemplateParameterInternalizer found a T param with no matching data");
      return kMFSStream_SyntaxError;
    }
    // Copied as bytes because a run of cells need not be aligned for a double.
    std::memcpy(&value, data + 4, sizeof value);
    char16_t text[kStringUnits];
    NumToExpressionString(text, 64, &value, CurrentPrefs().precision[1]);
    char16_t unit[32] = {};
    // The selector picks entry 13, 14 or 15. Compared as unsigned, a value that is too large or
    // negative is held to 15, so it can't reach an unrelated string.
    OS_GetStringAsUTF16(kUnitsTable, static_cast<uint16_t>(13 + std::min<uint32_t>(data[6], 2)), unit, 32);
    UTF16char_strlcat(text, unit, kStringUnits);
    return Deliver(node, parent, NewText(text));
  }
  if (length > 1 && std::all_of(name, name + length, [](char16_t u) { return u >= u'0' && u <= u'9'; })) {
    // A run of digits names each of those objects in turn ("12": the first parent, then the
    // second).
    // Without a parent to take them they are gathered in a run of their own.
    const MemRef run = parent ? kNullMemRef : NewHorizontal();
    if (!parent && !run) return kMFSStream_NoMemory;
    int32_t result = kMFSStream_OK;
    // Each digit comes back here as a name of length 1 and so passes this branch by. Warnings
    // don't stop the run, but the first error does.
    for (int32_t i = 0; i < length && result <= kMFSStream_Warning; ++i)
      result = GObj_MFS_GenericGObjTemplateParameterInternalizer(node, name + i, 1, parent ? parent : run, options);
    if (run) {
      // The last node handed out may lie inside the run being disposed, so *node is cleared with
      // it.
      if (result > kMFSStream_Warning) {
        MFS_DisposeSubexpression(run);
        *node = kNullMemRef;
        return result;
      }
      *node = run;
    }
    return result;
  }
  char16_t letter = 0, digit = 0;
  int32_t flavor = 0;
  if (!ParseObjectParameter(name, length, &letter, &digit, &flavor)) return kMFSStream_SyntaxError;
  GObj object = PickObject(gobj, digit);
  // A parent beyond the object's is the template's syntax error: damaged documents hold
  // such objects, and the caller falls back as it does for any template it cannot read.
  if (!object) {
    MFS_StreamInNoteObjectMismatch();
    return kMFSStream_SyntaxError;
  }
  const bool italic = true;  // variables follow the italic-labels preference
  switch (letter) {
    case u'd':
    case u'r': {
      const GObjRecord* rec = GObj_Deref(object);
      if (!IsFunction(rec) && !(IsFunctionPlot(rec) && rec->kind == SamplerKind)) {
        Porvane_Assert(0, 1, "Template requesting domain or range of non-Function/FunctionPlot. Returning MFS_SyntaxError.");
        return kMFSStream_SyntaxError;
      }
      const int32_t projection = ProjectionOf(object);
      // A plot on a coordinate system names its variables after that system's axes. With
      // projection 1 the domain "d" becomes "Y" and the range "r" becomes "X". The object is
      // switched to parent 1, the coordinate system, and the break leads to the axis code below.
      // Other projections use the fixed variable names.
      if (rec->relation == FunctionPlot_C && (projection == 0 || projection == 1)) {
        const bool x = (projection == 0 && letter == u'd') || (projection == 1 && letter == u'r');
        object = GObj_GetParent(object, 1);
        letter = x ? u'X' : u'Y';
        if (!object) return Deliver(node, parent, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
        break;
      }
      // Held to the range of the two tables because the type comes from the object's data: a 7 is
      // treated as 3.
      const int32_t p = std::clamp(projection, 0, 3);
      return Deliver(node, parent, VariableName(letter == u'd' ? kIndependentOf[p] : kDependentOf[p], italic));
    }
    case u'+': {
      const GObjRecord* rec = GObj_Deref(object);
      if (rec->kind != ExpressionKind || Function_IsDataFunction(object)) {
        Porvane_Assert(0, 1, "DataFunction being evaluated with an expression-seeking MFS template. WOE IS ME!");
        return Deliver(node, parent, NewText(u"Err"));
      }
      const ExpressionKindData* e = Expression_Data(object);
      char16_t independent[kCalcNameCapacity] = {};
      const bool hasVariable = e->exprType >= 0 && e->exprType <= 3;
      if (hasVariable) CalcExpr_GetVariableNamesOfDefaultProjection(e->exprType, independent, nullptr);
      // The call below works from the address of the compiled expression inside the object's data
      // while it builds the names of other objects, so the object stays locked until the notation
      // is finished.
      GMem_LockScope lock(object);
      const MemRef expression = GObj_MFS_GetMathExpressionFromParts(
          nullptr, nullptr, hasVariable ? independent : nullptr, GObj_Deref(object)->parents, &e->compiledExpr,
          kNullMemRef, NameOf, nullptr);
      return Deliver(node, parent, expression);
    }
    case u'N': {
      if (GObj_Deref(object)->kind != ExpressionKind) {
        Porvane_Assert(0, 1, "GObj_MFS_GenericGObjTemplateParameterInternalizer() called %Nxxx on non-expression xxx");
        return kMFSStream_SyntaxError;
      }
      return Deliver(node, parent, FunctionNameNotation(object));
    }
    default:
      break;
  }
  if (letter == u'X' || letter == u'Y') {
    const GObjRecord* rec = GObj_Deref(object);
    // In a script a free object can stand for the coordinate system. It has no axes to name, so
    // the plain variable is used.
    if (InScript(rec) && rec->relation == Free_C)
      return Deliver(node, parent, VariableName(letter == u'X' ? 0 : 1, italic));
    if (rec->relation != CoordSys_C) {
      Porvane_Assert(0, 1, "Template requesting X or Y axis of a non coordSysGObj. Syntax error.");
      return kMFSStream_SyntaxError;
    }
    const GObj first = GObj_GetParent(object, 0);
    const bool firstIsX = first && GObj_Deref(first)->kind == AxisKind && AxisKind_IsHorizontal(first);
    // The axes may be parents in either order, so the first is taken when it is the horizontal one
    // for "X" or is not for "Y". If the first parent is vertical, "X" picks parent 1 and "Y" picks
    // parent 0.
    object = (letter == u'X') == firstIsX ? first : GObj_GetParent(object, 1);
    if (!object) return Deliver(node, parent, MFS_NewNode(kMFSKind_Null, kNullMemRef, 0));
    return Deliver(node, parent, GObjMFS_GetNameAsMFS(object, kNullMemRef, -1, gLinearMfsNestLevel > 0));
  }
  return Deliver(node, parent,
                 GObjMFS_GetNameAsMFS(object, kNullMemRef, letter == u'L' ? flavor : -1, gLinearMfsNestLevel > 0));
}

MemRef GObjMFS_BuildItemListMFS(int32_t count, int32_t maximum, int andFlag, GObjMFS_ItemProc item, void* data) {
  const MemRef run = NewHorizontal();
  if (!run) return kNullMemRef;
  // A count of zero or less gives an empty run, not a failure.
  const int32_t shown = std::min(count, maximum);
  bool complete = true;
  for (int32_t i = 0; i < shown && complete; ++i) {
    if (i > 0) {
      // Compared with the full count, so "and" appears only when the list is complete. Three items
      // with a maximum of six get a separator and then "and"; eight items show six with plain
      // separators, followed by one more separator and the ellipsis.
      const bool last = andFlag && i == count - 1;
      const MemRef separator = MFS_NewTextNodeFromOSString(kInterfaceTable, last ? kAndEntry : kListSeparatorEntry);
      complete = separator != kNullMemRef;
      if (separator) MFS_AddNewChild(run, separator);
    }
    const MemRef piece = complete ? item(i, data) : kNullMemRef;
    complete = complete && piece;
    if (piece) MFS_AddNewChild(run, piece);
  }
  if (complete && count > maximum) {
    for (int32_t entry : {kListSeparatorEntry, kEllipsisEntry}) {
      const MemRef piece = MFS_NewTextNodeFromOSString(kInterfaceTable, entry);
      complete = complete && piece;
      if (piece) MFS_AddNewChild(run, piece);
    }
  }
  if (!complete) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return MFS_ReintegrateNode(run, nullptr);
}

MemRef GObjMFS_GetObjectSpecialParentList(GObj gobj, int32_t code, GObjMFS_NameProc name, void* data) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t parents = ParentCount(gobj);
  ListOfObjects list{gobj, code, 0, 0, 0, name, data};
  const bool map = rec->kind == MapKind;
  // An iteration by parametric depth has one extra parent ahead of its pre-images, and the lists
  // of codes 3 to 6 skip it.
  const int32_t start = rec->relation == IterateMapByParametricDepth_C ? 1 : 0;
  const int32_t n = map ? Map_Data(gobj)->preImageCount : 0;
  int32_t count = 0, maximum = 0;
  switch (code) {
    case 1:
      count = parents;
      maximum = 6;
      break;
    case 2:
      // Rounds down, so an odd parent at the end is left out rather than paired with nothing.
      count = parents / 2;
      maximum = 6;
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      if (!map) {
        Porvane_Assert(0, 1, "GObjMFS_GetObjectSpecialParentList() asked for a list of an iteration of a non MapKind.");
        return kNullMemRef;
      }
      list.first = start;
      list.step = n;
      if (code == 3) {
        // Limited to the images that really exist, so every pair has both its objects even when
        // the stored pre-image count is too large. With 6 parents, start 1 and n = 3, only two
        // images remain and two pairs are listed.
        count = std::min(n, std::max(0, parents - start - n));
        maximum = 4;
      } else if (code == 4) {
        count = std::min(n, std::max(0, parents - start));
        maximum = 4;
      } else if (code == 5) {
        list.first = start + n;
        count = std::min(n, std::max(0, parents - start - n));
        maximum = 4;
      } else {
        list.images = n;
        const int32_t m = Map_Data(gobj)->mapCount;
        // One block of n is taken off for the pre-images. With 7 parents, start 1 and n = 2 there
        // are three blocks, hence at most two mappings, even if the map claims more. The test on n
        // also prevents a division by zero.
        count = n > 0 ? std::min(m, std::max(0, (parents - start) / n - 1)) : 0;
        maximum = 3;
      }
      break;
    case 7: {
      WebShortType children = 0;
      Web_GetThreadLength(rec->children, &children);
      count = children;
      maximum = 6;
      break;
    }
    default:
      Porvane_Assert(0, 1, "GObjMFS_GetObjectSpecialParentList() called with an unrecognized list!");
      return kNullMemRef;
  }
  return GObjMFS_BuildItemListMFS(count, maximum, 1, ListItem, &list);
}
