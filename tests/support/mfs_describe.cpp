/*
 * Turns notation trees into strings that a test can compare. MFS_Describe and MFS_DescribeMeasured
 * both recurse from a node through firstChild and nextSibling; the first shows structure and
 * content, the second the numbers that measuring stored. MFS_PlainText leaves the walk to
 * MFS_StreamOut instead.
 */
#include "support/mfs_describe.h"

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"

namespace {
// The length counts UTF-16 units, so a character outside the basic plane gives two question marks.
std::string TextOf(MemRef node) {
  int32_t length = 0;
  const MemRef block = MetaTextNode_GetText(node, &length);
  std::string text;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t u = GMem_Ptr<char16_t>(block)[i];
    text += u < 128 ? std::string(1, static_cast<char>(u)) : u == 0x3B1 ? "alpha" : u == 0x394 ? "Delta" : "?";
  }
  return text;
}
}  // namespace

std::string MFS_Describe(MemRef node) {
  const MFSNode* n = MFS_Node(node);
  std::string children;
  // The children are described first and joined by single spaces, so a kind below only adds its
  // wrapping. Kinds that print their own content drop this string.
  for (MemRef c = n->firstChild; c; c = MFS_Node(c)->nextSibling) children += (children.empty() ? "" : " ") + MFS_Describe(c);
  switch (n->kind) {
    case kMFSKind_Text:
      return "'" + TextOf(node) + "'";
    case kMFSKind_Horizontal:
      return "[" + children + "]";
    case kMFSKind_Style: {
      const MFS_Style* s = StyleNode_GetStyle(node);
      std::string name;
      // Slant and underline show only at the value 2; at another value they leave no mark, since
      // the loop below skips them too. Slant 2 with overline 3 gives "io3(..)", and a style with
      // nothing to show gives "s(..)".
      if (s->attr[kMFSStyle_Slant] == 2) name += "i";
      if (s->attr[kMFSStyle_Underline] == 2) name += "u";
      if (s->attr[kMFSStyle_Overline]) name += "o" + std::to_string(s->attr[kMFSStyle_Overline]);
      for (int32_t a = 0; a < kMFSStyleAttributeCount; ++a)
        if (s->attr[a] && a != kMFSStyle_Slant && a != kMFSStyle_Underline && a != kMFSStyle_Overline)
          name += "s" + std::to_string(a);
      return (name.empty() ? "s" : name) + "(" + children + ")";
    }
    case kMFSKind_Subscript:
      return "sub(" + children + ")";
    case kMFSKind_Superscript:
      return "sup(" + children + ")";
    case kMFSKind_Fraction:
      return "frac(" + children + ")";
    case kMFSKind_Parens:
      return "(" + children + ")";
    case kMFSKind_Radical:
      return "sqrt(" + children + ")";
    case kMFSKind_AbsBars:
      return "|" + children + "|";
    case kMFSKind_Braces:
      return "{" + children + "}";
    case kMFSKind_Symbol:
      return "!" + std::to_string(SymbolNode_GetSymbol(node));
    case kMFSKind_Null:
      return "0";
    default:
      return "k" + std::to_string(n->kind) + "(" + children + ")";
  }
}

std::string MFS_PlainText(MemRef node) {
  MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_PlainTextOutput, 9};
  // The first call has no buffer and yields the length, the second fills a string of that size.
  // Both need the same options, or the length would not fit the text.
  const int32_t count = MFS_StreamOut(node, nullptr, &options);
  std::string text(static_cast<size_t>(count), '\0');
  MFS_StreamOut(node, text.data(), &options);
  return text;
}

std::string MFS_DescribeMeasured(MemRef node) {
  const MFSNode* n = MFS_Node(node);
  const MFSMetrics& m = n->metrics;
  // A node starting "{3 s1 c2 @0,4 10/0/6/9/3/1" has kind 3, state 1, two children and offset
  // (0,4), then width 10, overhang 0, align height 6, ascent 9, descent 3 and token count 1.
  std::string s = "{" + std::to_string(n->kind) + " s" + std::to_string(n->metricsState) + " c" +
                  std::to_string(n->childCount) + " @" + std::to_string(n->offsetX) + "," + std::to_string(n->offsetY) +
                  " " + std::to_string(m.width) + "/" + std::to_string(m.overhang) + "/" + std::to_string(m.alignHeight) +
                  "/" + std::to_string(m.ascent) + "/" + std::to_string(m.descent) + "/" + std::to_string(m.tokenCount);
  if (n->kind == kMFSKind_Text || n->kind == kMFSKind_Null)
    s += " t" + std::to_string(MFS_KindData<MFSTextData>(node)->cache);
  // The range test relies on the kinds from Parens to Radical being consecutive and all keeping
  // MFSBraceData. A kind placed between them would be read as brace data.
  if (n->kind >= kMFSKind_Parens && n->kind <= kMFSKind_Radical) {
    const MFSBraceData& b = *MFS_KindData<MFSBraceData>(node);
    for (const int32_t v : {b.drawMode, b.sideWidth, b.overlineType, b.signHeight, b.thickness, b.leftGap, b.rightGap,
                            b.stroke[0], b.stroke[1]})
      s += " " + std::to_string(v);
  }
  // Cases count from 1. Each is preceded by its stale flag, so a case that was left unmeasured
  // differs from one that is up to date.
  if (n->kind == kMFSKind_Switch)
    for (int32_t i = 1; i <= SwitchNode_NumCases(node); ++i)
      s += " case" + std::to_string(SwitchNode_CaseIsStale(node, i)) + MFS_DescribeMeasured(SwitchNode_GetCase(node, i));
  for (MemRef c = n->firstChild; c; c = MFS_Node(c)->nextSibling) s += MFS_DescribeMeasured(c);
  return s + "}";
}
