/*
 * Builds descriptions of sketch objects as trees of MFS nodes with linked object names, and tracks
 * the mouse over those links. Construction sentences come from templates with ^X parameters, which
 * InstantiateParamString splits and Parameter turns into subtrees. The children and combined
 * descriptions come from markup templates read by MFS_StreamIn, whose % parameters lead through
 * DescriptionParameter back into the same code. New links go to the front of the caller's list, so
 * the template readers note its head at the start and, on failure, cut the list back to it.
 * MFSLinkHover_Track works on those links, keeping its link and state in an MFSLinkHover between
 * calls.
 */
#include "ui/object_description.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/gobj_description.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "labels/label_data.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "ui/back_track.h"

namespace {

constexpr int32_t kTextEncodingUTF16 = 8;
constexpr int32_t kTemplateUnits = 1024;
constexpr int32_t kNameUnits = 512;
constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kFlavorMarkEntry = 49;
constexpr int32_t kExistenceOneParentEntry = 2;
constexpr int32_t kSymbolRightArrow = 174;
constexpr int16_t kBoldWeight = 2;

// Entries of kBalloonTable: the templates for no child, one child and more children, the combined
// template, the text said in place of the name, and the "Hidden" decoration.
constexpr int32_t kNoChildrenEntry = 9;
constexpr int32_t kOneChildEntry = 10;
constexpr int32_t kChildrenEntry = 11;
constexpr int32_t kBothEntry = 12;
constexpr int32_t kItEntry = 13;
constexpr int32_t kHiddenBoxEntry = 14;

constexpr int32_t kCursorArrow = 18;
constexpr int32_t kCursorHand = 21;

// The object's handle itself travels as the pointer value, so a link's data owns no memory.
// DescriptionLink_GObj turns it back.
void* LinkData(GObj gobj) { return reinterpret_cast<void*>(static_cast<uintptr_t>(gobj)); }

bool InCustomToolBody() { return gSketch && gSketch->sobjCount > 0; }

// The character between a parameter and its flavour letter comes from the string table, with '|'
// as the fallback when the entry cannot be read.
char16_t FlavorMark() {
  char16_t mark[4] = {};
  return OS_GetStringAsUTF16(kInterfaceTable, kFlavorMarkEntry, mark, 4) ? mark[0] : u'|';
}

// Frees the links added to the list since it held `since` (links are pushed at the front).
void DropLinksSince(HyperMFSLink** links, HyperMFSLink* since) {
  // `since` must still be in the list, or null for an empty start. Otherwise the loop runs to the
  // end and frees every link.
  while (*links && *links != since) {
    // The link is cut off before it is disposed of, which makes it a list of one and spares the
    // links behind it.
    HyperMFSLink* next = (*links)->next;
    (*links)->next = nullptr;
    HyperMFS_DisposeLinkList(links);
    *links = next;
  }
}

// Clears the caller's handle too, so a second call on the same variable does nothing.
void Dispose(MemRef* tree) {
  if (*tree) MFS_DisposeSubexpression(*tree);
  *tree = kNullMemRef;
}

MemRef NewText(const char16_t* text, int32_t length) { return MFS_NewTextNodeW(text, length, kNullMemRef); }

// The object's name: its notation when it has a lasting or describable label, else its label
// text (no genus word) or its default name with the genus word of the flavour.
MemRef ObjectName(GObj gobj, int32_t flavor) {
  if (GObj_Deref(gobj)->label.state > kLabelState_DefaultNumbered || Label_HasDescribableLabel(gobj))
    return GObjMFS_GetNameAsMFS(gobj, kNullMemRef, flavor, 0);
  char16_t text[kNameUnits];
  // A negative flavour asks for the label text alone; 0 and up select a flavour of the name with
  // its genus word.
  if (flavor < 0)
    Label_GetLabelString(gobj, kLabelState_DefaultPermanent, text, kNameUnits, 1);
  else
    Label_GetName(gobj, flavor, kLabelState_DefaultPermanent, text, kNameUnits, 1);
  return NewText(text, UTF16char_strlen(text));
}

// Searches the caller's whole list, not just the links of the current tree, so an object named
// several times in a description gets its check box at the first place only.
bool HasHiddenBox(HyperMFSLink* links, GObj gobj) {
  for (HyperMFSLink* l = links; l; l = l->next)
    if (l->value == kDescLink_HiddenBox && DescriptionLink_GObj(l) == gobj) return true;
  return false;
}

// Reading the "Hidden" decoration: %1 the decorated name, %2 the check box, %[H...] the link
// around the box and its text.
struct BoxOptions {
  // Must stay the first member: MFS_StreamIn hands back a pointer to it, which BoxParameter casts
  // to the whole struct.
  MFS_StreamInOptions base;
  GObj gobj;
  HyperMFSLink** links;
  MemRef name;      // handed to %1; none once it is in the tree
  MemRef checkbox;  // made by %2
};

// Called by the reader for each % parameter, with the text after the sign. On success it has
// already added the node to the parent and returns it through `node`.
int32_t BoxParameter(MemRef* node, const void* text, int32_t length, MemRef parent, MFS_StreamInOptions* options) {
  auto* o = reinterpret_cast<BoxOptions*>(options);
  const auto* units = static_cast<const char16_t*>(text);
  *node = kNullMemRef;
  // The name can be placed once. Clearing o->name makes a second %1 fail the reading, and tells
  // AddHiddenBox that the name is now in the tree.
  if (length == 1 && units[0] == u'1' && o->name) {
    *node = o->name;
    o->name = kNullMemRef;
    MFS_AddNewChild(parent, *node);
    return kMFSStream_OK;
  }
  if (length == 1 && units[0] == u'2') {
    Porvane_Assert(!o->checkbox, 1,
                   "BalloonDecoration_parameterInternalizer() finds returnedCheckbox already instantiated -- multiple "
                   "%2s in MFS_Stream??");
    *node = HyperUI_NewCheckboxWidget(1);
    if (!*node) return kMFSStream_NoMemory;
    if (!o->checkbox) o->checkbox = *node;
    MFS_AddNewChild(parent, *node);
    return kMFSStream_OK;
  }
  // The limit leaves room for the closing zero: of a text of length 5, units 1 to 4 go to
  // markup[0] to markup[3] and the zero to markup[4].
  if (length > 1 && units[0] == u'H' && length < kTemplateUnits) {
    Porvane_Assert(!o->checkbox, 1,
                   "BalloonDecoration_parameterInternalizer() finds returnedCheckbox already instantiated before "
                   "hyperlink -- what's up with that?");
    char16_t markup[kTemplateUnits];
    for (int32_t i = 1; i < length; ++i) markup[i - 1] = units[i];
    markup[length - 1] = 0;
    MemRef content = kNullMemRef;
    // The same options go to the inner reading, so a %2 inside the text comes back to this
    // function and sets o->checkbox before the link below needs it.
    const int32_t r = MFS_StreamIn(&content, markup, options);
    if (r > kMFSStream_Warning) {
      Dispose(&content);
      return r;
    }
    Porvane_Assert(o->checkbox != kNullMemRef, 1,
                   "BalloonDecoration_parameterInternalizer() finds returnedCheckbox not yet instantiated by hyperlink "
                   "-- what's up with that?");
    if (!HyperMFS_AddNewLinkToList(o->links, &content, o->checkbox ? 1 : 0, kDescLink_HiddenBox, LinkData(o->gobj))) {
      Dispose(&content);
      return kMFSStream_NoMemory;
    }
    *node = content;
    MFS_AddNewChild(parent, content);
    return kMFSStream_OK;
  }
  return kMFSStream_NoMemory;  // unknown: fails the reading without a template warning
}

// Puts the "Hidden" decoration around the name; when the entry cannot be read the name
// stays as it was. False only when memory ran out.
bool AddHiddenBox(MemRef* name, GObj gobj, HyperMFSLink** links) {
  char16_t markup[kTemplateUnits];
  if (!OS_GetStringAsUTF16(kBalloonTable, kHiddenBoxEntry, markup, kTemplateUnits)) return true;
  HyperMFSLink* const before = *links;
  BoxOptions o = {{BoxParameter, nullptr, kTextEncodingUTF16, 0, 0}, gobj, links, *name, kNullMemRef};
  MemRef root = kNullMemRef;
  const int32_t r = MFS_StreamIn(&root, markup, &o.base);
  // A template that reads well but has no %1 counts as a failure too, since its tree would lack
  // the name. The caller then keeps the plain name.
  if (r <= kMFSStream_Warning && root && !o.name) {
    *name = root;
    return true;
  }
  // The name goes back undecorated: out of the partial tree first when it was put there.
  if (!o.name) {
    const MemRef parent = MFS_Node(*name)->parent;
    if (parent) MFS_RemoveOrReplaceChild(parent, *name, kNullMemRef);
  }
  Dispose(&root);
  DropLinksSince(links, before);
  return r != kMFSStream_NoMemory;
}

// The object's name made bold (its own name), linked, and given its check box as the
// context asks. On failure the tree is freed.
bool Decorate(MemRef* tree, GObj gobj, bool ownName, const DescriptionMFSContext* context, HyperMFSLink** links) {
  // Works from the inside out: bold style, then link, then check box. The box and its own link
  // therefore lie outside the name's link.
  if (ownName) {
    const MemRef bold = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
    if (!bold) {
      Dispose(tree);
      return false;
    }
    StyleNode_SetSingleStyle(bold, kMFSStyle_Weight, kBoldWeight);
    MFS_AddNewChild(bold, *tree);
    *tree = bold;
  }
  // Other objects' names are linked whatever the context says; linksWanted decides for the
  // object's own name only.
  if (!ownName || context->linksWanted) {
    if (!HyperMFS_AddNewLinkToList(links, tree, 0, ownName ? kDescLink_OwnName : kDescLink_Object, LinkData(gobj))) {
      Dispose(tree);
      return false;
    }
  }
  if (ownName && context->checkboxWanted && !HasHiddenBox(*links, gobj) && !AddHiddenBox(tree, gobj, links)) {
    Dispose(tree);
    return false;
  }
  return true;
}

// Names of list items: linked, with the flavour the list asks.
struct ListNames {
  HyperMFSLink** links;
  // -1 for names without the genus word.
  int32_t flavor;
  DescriptionMFSContext context;
};

// Callback for lists and expressions. It passes ownName as false, so these names are linked but
// get neither bold nor a check box. Links made before a failure stay in the list until the
// template reader that began the work drops them.
MemRef LinkedListName(GObj gobj, MemRef parent, void* data) {
  auto* names = static_cast<ListNames*>(data);
  MemRef tree = ObjectName(gobj, names->flavor);
  if (!tree || !Decorate(&tree, gobj, false, &names->context, names->links)) return kNullMemRef;
  MFS_AddNewChild(parent, tree);
  return tree;
}

MemRef ParentList(GObj gobj, int32_t code, const DescriptionMFSContext* context, HyperMFSLink** links,
                  int32_t flavor) {
  // Lives on the stack, so the callback data is good only during the call below.
  ListNames names = {links, flavor, *context};
  return GObjMFS_GetObjectSpecialParentList(gobj, code, LinkedListName, &names);
}

// The expression of a function or calculation over its parents, each named object linked.
MemRef InstantiateExpressionParameter(GObj gobj, const DescriptionMFSContext* context, HyperMFSLink** links) {
  Porvane_Assert(!Function_IsDataFunction(gobj), 2,
                 "InstantiateExpressionParameter is heading south on an illegal dataDefinedFunction");
  const ExpressionKindData* e = Expression_Data(gobj);
  char16_t independent[kCalcNameCapacity] = {};
  const bool hasVariable = e->exprType != UniMeasure_ExprType;
  if (hasVariable) CalcExpr_GetVariableNamesOfDefaultProjection(e->exprType, independent, nullptr);
  ListNames names = {links, -1, *context};
  // The address of compiledExpr is taken after the lock and used while it is held. The earlier
  // pointer `e` is not used past this point.
  GMem_LockScope lock(gobj);
  return GObj_MFS_GetMathExpressionFromParts(nullptr, nullptr, hasVariable ? independent : nullptr,
                                             GObj_Deref(gobj)->parents, &Expression_Data(gobj)->compiledExpr,
                                             kNullMemRef, LinkedListName, &names);
}

// The tree of one "^X" parameter; none when it cannot be built.
MemRef Parameter(char16_t x, int32_t flavor, const DescriptionMFSContext* context, HyperMFSLink** links) {
  const GObj gobj = context->gobj;
  DescriptionContext textContext{gobj};
  // Asks for the length alone first. An empty parameter yields a Null node, because a null result
  // means failure to InstantiateParamString and would discard the whole sentence.
  const int32_t length = getDescriptionTextCallbackProc(x, flavor, &textContext, 0, nullptr);
  if (length == 0) return MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  WebShortType parentCount = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &parentCount);
  const int32_t parents = parentCount;
  GObj named = kNullMemRef;
  int32_t nameFlavor = flavor;
  bool own = false;
  MemRef tree = kNullMemRef;
  switch (x) {
    case u'#': {
      char16_t text[kTemplateUnits];
      int hasParent = 0;
      GObj parent = kNullMemRef;
      if (!InCustomToolBody() && getDescriptionTextExistenceParam(gobj, text, kTemplateUnits, &hasParent, &parent) &&
          hasParent) {
        char16_t sentence[kTemplateUnits];
        if (OS_GetStringAsUTF16(kExistenceTable, kExistenceOneParentEntry, sentence, kTemplateUnits)) {
          // The sentence is read again with the parent as its subject, not bold and without a
          // check box, so ^A in it names the parent and links to it.
          const DescriptionMFSContext sub = {parent, 0, context->linksWanted, 0};
          if (!InstantiateParamString(sentence, &sub, links, &tree)) return kNullMemRef;
          return tree;
        }
      }
      break;
    }
    case u'A':
    case u'a':
      named = gobj;
      // Without bold the object is treated like any other: its link becomes kDescLink_Object and
      // it gets no check box.
      own = context->bold != 0;
      if (x == u'a') nameFlavor = -1;
      break;
    case u'y':
      return ParentList(gobj, 1, context, links, -1);
    case u'v':
      return ParentList(gobj, 2, context, links, -1);
    case u'V':
      return ParentList(gobj, 3, context, links, -1);
    case u'I':
      return ParentList(gobj, 4, context, links, -1);
    case u'T':
      return ParentList(gobj, 6, context, links, -1);
    case u'r':
      return MFS_NewSymbolNode(kSymbolRightArrow, kNullMemRef);
    case u'Z':
      if (GObj_Deref(gobj)->kind == ExpressionKind) return InstantiateExpressionParameter(gobj, context, links);
      break;
    default:
      // B to H stand for parents 0 to 6, and b to h for the same parents without the genus word.
      // ^D names parent 2 if the object has at least three; with fewer it falls through to the
      // plain text below.
      if (x >= u'B' && x <= u'H' && x - u'B' < parents) {
        named = GObj_GetParent(gobj, x - u'B');
      } else if (x >= u'b' && x <= u'h' && x - u'b' < parents) {
        named = GObj_GetParent(gobj, x - u'b');
        nameFlavor = -1;
      }
      break;
  }
  if (named) {
    tree = ObjectName(named, nameFlavor);
    if (!tree || !Decorate(&tree, named, own, context, links)) return kNullMemRef;
    return tree;
  }
  // The parameter's text as it stands; "^*" ("This value", ...) stands for the object itself.
  char16_t text[kNameUnits + 1];
  const int32_t n = getDescriptionTextCallbackProc(x, flavor, &textContext, kNameUnits, text);
  // Cuts the length to the capacity that was passed, so a returned 600 gives a node of 512 units
  // and nothing is read past the buffer.
  tree = NewText(text, n < kNameUnits ? n : kNameUnits);
  if (!tree) return kNullMemRef;
  if (x == u'*' && !Decorate(&tree, gobj, context->bold != 0, context, links)) return kNullMemRef;
  return tree;
}

// Reading the markup templates of the children and combined descriptions.
struct MarkupOptions {
  MFS_StreamInOptions base;
  GObj gobj;
  HyperMFSLink** links;
  int checkboxWanted;
  // Nonzero puts the text of kItEntry in place of the object's name.
  int sayIt;
};

// Only the first unit selects the parameter; %A alone looks further, for a flavour. A subtree that
// cannot be built fails the whole reading, and MarkupDescription then cleans up.
int32_t DescriptionParameter(MemRef* node, const void* text, int32_t length, MemRef parent,
                             MFS_StreamInOptions* options) {
  auto* o = reinterpret_cast<MarkupOptions*>(options);
  const auto* units = static_cast<const char16_t*>(text);
  *node = kNullMemRef;
  if (length < 1) return kMFSStream_NoMemory;
  MemRef tree = kNullMemRef;
  switch (units[0]) {
    case u'A': {
      char16_t it[64];
      // The replacement is plain text with no link or box. If its entry cannot be read, the name
      // is used after all.
      if (o->sayIt && OS_GetStringAsUTF16(kBalloonTable, kItEntry, it, 64)) {
        tree = NewText(it, UTF16char_strlen(it));
        break;
      }
      int32_t flavor = 0;
      // With '|' as the mark, "A|c" gives flavour 2.
      if (length >= 3 && units[1] == FlavorMark()) flavor = units[2] - u'a';
      const DescriptionMFSContext own = {o->gobj, 1, 1, o->checkboxWanted};
      tree = ObjectName(o->gobj, flavor);
      if (tree && !Decorate(&tree, o->gobj, true, &own, o->links)) tree = kNullMemRef;
      break;
    }
    case u'B': {
      WebShortType children = 0;
      Web_GetThreadLength(GObj_Deref(o->gobj)->children, &children);
      const DescriptionMFSContext list = {o->gobj, 0, 1, 0};
      // Code 7 lists the children. Up to three are named with their genus words; from four on, the
      // labels alone keep the list short.
      tree = ParentList(o->gobj, 7, &list, o->links, children > 3 ? -1 : 0);
      break;
    }
    case u'C': {
      WebShortType children = 0;
      Web_GetThreadLength(GObj_Deref(o->gobj)->children, &children);
      char count[16];
      std::snprintf(count, sizeof count, "%i", static_cast<int>(children));
      tree = MFS_NewTextNodeA(count, static_cast<int32_t>(std::char_traits<char>::length(count)), kNullMemRef);
      break;
    }
    case u'0':
      tree = GetObjectConstructionDescriptionAsMFS(o->gobj, o->links, 1, o->checkboxWanted);
      break;
    case u'1':
      // Says "it" and asks for no check box, so that after a %0 in the same template neither the
      // name nor its box is repeated.
      tree = GetObjectDescriptionAsMFS(o->gobj, o->links, 0, 1);
      break;
    default:
      break;  // unknown to these templates: the description fails
  }
  if (!tree) return kMFSStream_NoMemory;
  *node = tree;
  MFS_AddNewChild(parent, tree);
  return kMFSStream_OK;
}

MemRef MarkupDescription(int32_t entry, GObj gobj, HyperMFSLink** links, int checkboxWanted, int sayIt,
                         const char* warning) {
  HyperMFSLink* const before = *links;
  char16_t markup[kTemplateUnits];
  MemRef root = kNullMemRef;
  // Preset so that an entry that cannot be read takes the same failure path as bad markup.
  int32_t r = kMFSStream_SyntaxError;
  if (OS_GetStringAsUTF16(kBalloonTable, static_cast<uint16_t>(entry), markup, kTemplateUnits)) {
    MarkupOptions o = {{DescriptionParameter, nullptr, kTextEncodingUTF16, 0, 0}, gobj, links, checkboxWanted, sayIt};
    r = MFS_StreamIn(&root, markup, &o.base);
  }
  if (r > kMFSStream_Warning || !root) {
    Porvane_Assert(0, 1, warning);
    Dispose(&root);
    DropLinksSince(links, before);
    return kNullMemRef;
  }
  return root;
}

}  // namespace

// A null link gives a null object, which the hover tracking relies on to clear the indication when
// the mouse leaves a link.
GObj DescriptionLink_GObj(const HyperMFSLink* link) {
  return link ? static_cast<GObj>(reinterpret_cast<uintptr_t>(link->data)) : kNullMemRef;
}

// The two styles differ in their eighth value alone, 97 normally and 256 while pressed.
const MFS_Style kDescLinkNormalStyle = {{0, 0, 0, 0, 0, 0, 0, 97, 97, 256, 0}};
const MFS_Style kDescLinkPressedStyle = {{0, 0, 0, 0, 0, 0, 0, 256, 97, 256, 0}};

// Appends literal text and parameter trees in turn to one horizontal node. With the mark '|',
// "Line ^B|c." becomes the text "Line ", Parameter('B', 2) and the text ".". An empty template
// succeeds with an empty node. On failure *out is null and the link list is as it was at the call.
int InstantiateParamString(const char16_t* templateText, const DescriptionMFSContext* context, HyperMFSLink** links,
                           MemRef* out) {
  *out = kNullMemRef;
  HyperMFSLink* const before = *links;
  MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return 0;
  const char16_t mark = FlavorMark();
  const char16_t* p = templateText;
  bool ok = true;
  while (ok && *p) {
    const char16_t* start = p;
    while (*p && *p != u'^') ++p;
    if (p > start) {
      const MemRef text = NewText(start, static_cast<int32_t>(p - start));
      ok = text != kNullMemRef;
      if (ok) MFS_AddNewChild(run, text);
    }
    if (!ok || !*p) break;
    const char16_t x = p[1];
    // A ^ at the very end of the template is dropped.
    if (!x) break;
    p += 2;
    int32_t flavor = 0;
    // A mark with nothing after it is no flavour; it stays in the template and comes out as text
    // in the next round.
    if (*p == mark && p[1]) {
      flavor = p[1] - u'a';
      p += 2;
    }
    const MemRef tree = Parameter(x, flavor, context, links);
    ok = tree != kNullMemRef;
    if (ok) MFS_AddNewChild(run, tree);
  }
  if (!ok) {
    Dispose(&run);
    DropLinksSince(links, before);
    return 0;
  }
  *out = run;
  return 1;
}

MemRef GetObjectConstructionDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int linksWanted, int checkboxWanted) {
  char16_t templateText[kTemplateUnits];
  if (!OS_GetStringAsUTF16(kDescriptionTable, static_cast<uint16_t>(objDescriptionString(gobj, 0)), templateText,
                           kTemplateUnits))
    templateText[0] = 0;
  const DescriptionMFSContext context = {gobj, 1, linksWanted, checkboxWanted};
  MemRef tree = kNullMemRef;
  return InstantiateParamString(templateText, &context, links, &tree) ? tree : kNullMemRef;
}

MemRef GetObjectDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int checkboxWanted, int sayIt) {
  WebShortType children = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &children);
  // For example 0 children choose entry 9, 1 chooses 10, and 2 or more choose 11.
  const int32_t entry = children == 0 ? kNoChildrenEntry : children == 1 ? kOneChildEntry : kChildrenEntry;
  return MarkupDescription(entry, gobj, links, checkboxWanted, sayIt, "GetObjectDescriptionAsMFS() finds problem with MFS.");
}

MemRef GetPlainObjectDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int checkboxWanted) {
  return GetObjectDescriptionAsMFS(gobj, links, checkboxWanted, 0);
}

MemRef GetObjectParentAndChildDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int checkboxWanted) {
  // The check box wish takes effect through %A and %0; %1 does not pass it on.
  return MarkupDescription(kBothEntry, gobj, links, checkboxWanted, 0,
                           "GetObjectParentAndChildDescriptionAsMFS() finds problem with MFS.");
}

// Only sets the fields. A link still held keeps its hover style, so MFSLinkHover_Reset is the call
// for a hover already in use.
void MFSLinkHover_Init(MFSLinkHover* hover) { *hover = MFSLinkHover{nullptr, 0}; }

// States: 0 no link, 1 mouse over it, 2 pressed on it, 3 pressed but moved off it. Pressing on a
// link goes from 1 to 2, dragging away to 3, and releasing over the same link back to 1, which
// reports the click. Releasing elsewhere changes the link and reports none. Returns 1 when link or
// state changed; `clicked` may be null.
int MFSLinkHover_Track(HyperMFSLink* underMouse, int pressed, MFSLinkHover* hover, HyperMFSLink** clicked) {
  if (clicked) *clicked = nullptr;
  HyperMFSLink* const oldLink = hover->link;
  const int32_t oldState = hover->state;
  HyperMFSLink* link;
  int32_t state;
  if (!pressed) {
    link = underMouse;
    state = link ? 1 : 0;
  } else {
    // While the button is down the held link stays, so dragging across other links does not select
    // them.
    link = oldLink ? oldLink : underMouse;
    state = !link ? 0 : underMouse == link ? 2 : 3;
  }
  const bool linkChanged = link != oldLink;
  if (linkChanged) {
    if (oldLink) HyperMFS_SetLinkMouseStyle(oldLink, 0, &kDescLinkNormalStyle);
    if (!InCustomToolBody()) BackFlash_IndicateGObj(kNullMemRef);
  }
  const bool changed = linkChanged || state != oldState;
  if (changed) {
    BackFlash_IndicateGObj(DescriptionLink_GObj(link));
    // In state 3 the link looks normal again, which shows that releasing there will not click it.
    if (link)
      HyperMFS_SetLinkMouseStyle(link, state == 1 || state == 2, state == 2 ? &kDescLinkPressedStyle : &kDescLinkNormalStyle);
    if (!linkChanged && link && state == 1 && (oldState == 2 || oldState == 3) && clicked) *clicked = link;
  }
  hover->link = link;
  hover->state = state;
  // Set on each call, even when nothing changed. The hand stays while a pressed link is held, also
  // with the mouse off it.
  OS_SetCursor(link ? kCursorHand : kCursorArrow);
  return changed ? 1 : 0;
}

// Acts as if the mouse had left with the button up: the old link gets its normal style, the
// indication is cleared and the arrow returns. The hover holds a bare pointer into the link list,
// so this must run before those links are freed.
void MFSLinkHover_Reset(MFSLinkHover* hover) {
  MFSLinkHover_Track(nullptr, 0, hover, nullptr);
  MFSLinkHover_Init(hover);
}
