// Symbol nodes. The characters of the symbol typeface are the platform's to measure and
// draw; the circle, triangle and minus bar are drawn here from the running font's ascent,
// so they scale with the text and look the same on every platform. Plain text comes from
// the string tables first, so a localisation can spell symbols its own way.
#include "mfs/mfs_symbol_node.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_overbar.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/string_tables.h"

namespace {
// Measures, draws, streams and spells single symbols from the integer code kept in each node.
// Layout takes ascent and descent from the running font and stores them in the metrics, and
// drawing hands them back to the platform. For the three marks drawn here, one function gives the
// width and another the geometry, both worked out from the same ascent, and MFS_DrawSpecialSymbol
// only paints that geometry. Plain text goes through MFS_SymbolToText, which can also just count
// bytes.
constexpr int32_t kSymbolTextTable = 26;
constexpr int32_t kSymbolNameTable = 20;
constexpr int32_t kSolidPen = 2;

MFSSymbolData* SymbolData(MemRef node) { return MFS_KindData<MFSSymbolData>(node); }

// Pairs a symbol code with one UTF-16 unit. That is enough, as the table holds no character above
// U+FFFF.
struct SymbolUnicode {
  int16_t code;
  char16_t unicode;
};

// The characters that stand for the codes in plain text, in code order.
constexpr SymbolUnicode kSymbolUnicode[] = {
    {32, u'\u00A0'},  {34, u'\u2200'},  {36, u'\u2203'},  {40, u'('},       {41, u')'},       {63, u'?'},
    {64, u'\u2245'},  {68, u'\u0394'},  {87, u'\u03A9'},  {91, u'['},       {92, u'\u2234'},  {93, u']'},
    {94, u'\u22A5'},  {97, u'\u03B1'},  {98, u'\u03B2'},  {99, u'\u03C7'},  {100, u'\u03B4'}, {101, u'\u03B5'},
    {103, u'\u03B3'}, {106, u'\u03C6'}, {108, u'\u03BB'}, {109, u'\u03BC'}, {110, u'\u03BD'}, {112, u'\u03C0'},
    {113, u'\u03B8'}, {115, u'\u03C3'}, {119, u'\u03C9'}, {123, u'{'},      {125, u'}'},      {126, u'\u223C'},
    {163, u'\u2264'}, {165, u'\u221E'}, {174, u'\u2192'}, {176, u'\u00B0'}, {177, u'\u00B1'}, {179, u'\u2265'},
    {180, u'\u2202'}, {183, u'\u2022'}, {184, u'\u00F7'}, {185, u'\u2260'}, {186, u'\u2261'}, {187, u'\u2248'},
    {194, u'\u221D'}, {198, u'\u2205'}, {199, u'\u2229'}, {200, u'\u222A'}, {206, u'\u2208'}, {208, u'\u2220'},
    {213, u'\u220F'}, {215, u'\u2219'}, {222, u'\u21D2'}, {229, u'\u2211'}, {242, u'\u222B'}, {258, u'\u25B3'},
    {259, u'\u2013'},
};

// Writes the UTF-8 bytes at the position (advanced when there is one); their number.
int32_t PutBytes(char** position, const char* bytes, int32_t count) {
  // With no position, or a null one, nothing is copied but the count is still returned, so a
  // caller can size a buffer first. No terminating zero is written.
  if (position && *position) {
    std::memcpy(*position, bytes, static_cast<size_t>(count));
    *position += count;
  }
  return count;
}

// Encodes one unit as UTF-8 in one to three bytes. U+03B1 is below 0x800 and gives CE B1; U+2264
// gives E2 89 A4. Surrogates are not paired, so the unit must be a whole character.
int32_t PutUnicode(char** position, char16_t u) {
  char bytes[3];
  int32_t n;
  if (u < 0x80) {
    bytes[0] = static_cast<char>(u);
    n = 1;
  } else if (u < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (u >> 6));
    bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
    n = 2;
  } else {
    bytes[0] = static_cast<char>(0xE0 | (u >> 12));
    bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
    n = 3;
  }
  return PutBytes(position, bytes, n);
}

// The text the table pairs with the code in buffer (256 bytes); false when it lists none.
// The pairs end at an empty code entry.
bool TableText(int32_t table, int32_t code, char* buffer) {
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "%d", static_cast<int>(code));
  // The last string of the table is left out of the search. With a count of 7, entries is 6 and
  // the pairs start at 0, 2 and 4.
  const int32_t entries = OS_StringTableInfo[table].count - 1;
  for (int32_t entry = 0; entry + 1 < entries; entry += 2) {
    // The buffer first holds the code entry and is overwritten by the text on a match. After a
    // false return its content means nothing. The first matching pair wins.
    GetOS_StringBytes(table, entry, buffer);
    if (buffer[0] == 0) return false;
    if (std::strcmp(buffer, wanted) == 0) {
      GetOS_StringBytes(table, entry + 1, buffer);
      return true;
    }
  }
  return false;
}

bool IsSpecial(int32_t code) {
  return code == kMFSSymbol_Circle || code == kMFSSymbol_Triangle || code == kMFSSymbol_MinusBar;
}

// The line thickness of the drawn marks.
int32_t MarkThickness(int32_t s) { return s / 16 + 1; }

// Half the ascent rounded up, plus a margin of s / 32 on either side: 20 + 2 * 1 = 22 for an
// ascent of 40. The margin must match the one used for the bar's left edge in
// MFS_GetSpecialSymbolShape.
int32_t MinusBarWidth(int32_t s) { return 2 * (s / 32) + static_cast<int32_t>(std::ceil(s / 2.0)); }
}  // namespace

MemRef MFS_NewSymbolNode(int32_t code, MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_Symbol, parent, 0);
  if (node) SymbolData(node)->code = code;
  return node;
}

void SymbolNode_SetSymbol(MemRef node, int32_t code) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Symbol, 2, "SymbolNode_SetSymbol() called on non-symbol node.");
  SymbolData(node)->code = code;
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

int32_t SymbolNode_GetSymbol(MemRef node) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Symbol, 2, "SymbolNode_GetSymbol() called on non-symbol node.");
  return SymbolData(node)->code;
}

char16_t MFS_SymbolUnicode(int32_t code) {
  for (const SymbolUnicode& s : kSymbolUnicode)
    if (s.code == code) return s.unicode;
  return 0;
}

int32_t MFS_SymbolToText(int32_t code, int asciiNames, char** position) {
  char text[256];
  if (TableText(asciiNames ? kSymbolNameTable : kSymbolTextTable, code, text))
    return PutBytes(position, text, static_cast<int32_t>(std::strlen(text)));
  // Code 0 exports nothing, not "?", unless a string table lists it.
  if (code == 0) return 0;
  const char16_t u = MFS_SymbolUnicode(code);
  // Without a table entry, code 112 gives the two bytes of π, while 256 and 257, which have no
  // Unicode pair, give "?".
  return u ? PutUnicode(position, u) : PutBytes(position, "?", 1);
}

// The circle and triangle take a full ascent of width. For other codes the width is left
// untouched.
int MFS_GetSpecialSymbolWidth(MFSDrawContext*, int32_t code, int32_t s, int32_t, int32_t* width) {
  if (!IsSpecial(code)) return 0;
  *width = code == kMFSSymbol_MinusBar ? MinusBarWidth(s) : s;
  return 1;
}

// Works out a mark's geometry without drawing. Heights are subtracted from y, so y grows downward
// and the marks stand above the baseline. For a code that is not one of the three marks it returns
// 0 and leaves the shape untouched.
int MFS_GetSpecialSymbolShape(int32_t code, float x, float y, int32_t s, int32_t d, MFSSpecialSymbolShape* shape) {
  if (!IsSpecial(code)) return 0;
  *shape = MFSSpecialSymbolShape{};
  // An ascent of 40 gives a thickness of 3. The added 1 keeps small sizes from getting a line of
  // no thickness.
  const int32_t t = MarkThickness(s);
  const auto ft = static_cast<float>(t);
  shape->thickness = ft;
  switch (code) {
    case kMFSSymbol_Circle: {
      // For s = 40 at (0, 0): r = 17 and the centre is (20, -17). The dot's box is (17, -20, 23,
      // -14) and the ring's is (3, -34, 36, -1). The radius leaves room for the pen's thickness.
      const float r = static_cast<float>(s / 2 - t);
      const float cx = x + static_cast<float>(s / 2), cy = y - r;
      const float disc[4] = {cx - ft, cy - ft, cx + ft, cy + ft};
      const float ring[4] = {cx - r, cy - r, cx + r - 1, cy + r - 1};
      std::memcpy(shape->disc, disc, sizeof disc);
      std::memcpy(shape->ring, ring, sizeof ring);
      break;
    }
    case kMFSSymbol_Triangle: {
      const auto e = static_cast<float>(s - 3 * t);
      const float left = x + ft;
      float right = left + e;
      // With a whole-number x, the two corners must add up to an even number for the apex to fall
      // on a whole coordinate. For s = 40 at 0, left is 3 and right 34, so right becomes 33 and
      // the apex sits at 18.
      if (std::fmod(left + right, 2.0f) != 0) right -= 1;
      const float base = y - static_cast<float>(t / 2) - 1;
      shape->triangle[0] = {right, base};
      shape->triangle[1] = {(left + right) / 2, base - e};
      shape->triangle[2] = {left, base};
      break;
    }
    default: {
      const float left = x + static_cast<float>(s / 32);
      // The bar is set by half the ascent, lowered by a share of the descent and centred on its
      // thickness. For s = 40, d = 10 and y = 0 the floor is taken of 20 - 2.8125 - 1.5, so top is
      // -15 and the box is (1, -15, 21, -12).
      const float top = y - std::floor(static_cast<float>(s / 2) - 0.28125f * static_cast<float>(d) - ft / 2);
      const float bar[4] = {left, top, left + static_cast<float>(std::ceil(s / 2.0)), top + ft};
      std::memcpy(shape->bar, bar, sizeof bar);
      break;
    }
  }
  return 1;
}

int MFS_DrawSpecialSymbol(MFSDrawContext* context, float x, float y, int32_t code, int32_t s, int32_t d) {
  MFSSpecialSymbolShape shape;
  // The code is checked before the renderer's state is saved, so a refused code changes no drawing
  // state.
  if (!MFS_GetSpecialSymbolShape(code, x, y, s, d, &shape)) return 0;
  RenderPrimState saved;
  // The target and pen set below are undone by the restore at the end, so the caller's drawing
  // state survives.
  OS_RenderPrim_SaveState(&saved);
  OS_RenderPrim_SetTarget(static_cast<OS_DrawingWindow*>(context->window));
  OS_RenderPrim_SetDefaultPen();
  switch (code) {
    case kMFSSymbol_Circle:
      OS_RenderPrim_SetPen(shape.thickness, kSolidPen);
      OS_RenderPrim_FillEllipse(shape.disc[0], shape.disc[1], shape.disc[2], shape.disc[3]);
      OS_RenderPrim_Ellipse(shape.ring[0], shape.ring[1], shape.ring[2], shape.ring[3]);
      break;
    case kMFSSymbol_Triangle:
      OS_RenderPrim_SetPen(shape.thickness, kSolidPen);
      OS_RenderPrim_Polygon(shape.triangle, 3);
      break;
    default:
      // The bar is a filled box whose height is already the thickness, so it needs no pen of its
      // own.
      OS_RenderPrim_FillRect(shape.bar[0], shape.bar[1], shape.bar[2], shape.bar[3]);
      break;
  }
  OS_RenderPrim_RestoreState(&saved);
  OS_RenderPrim_Finish();
  return 1;
}

int32_t SymbolNode_RecalculateMetrics(MemRef node, MFSDrawContext* context) {
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  MFSMetrics m = {};
  m.width = OS_MFS_GetSymbolWidth(context, SymbolData(node)->code, ascent, descent);
  // Slanted text leans past its width, so the symbol gets an overhang: 40 / 8 + 1 = 6 for an
  // ascent of 40.
  if (context->style.attr[kMFSStyle_Slant] == 2) m.overhang = ascent / 8 + 1;
  // Both heights start as the font's ascent, before the overbar step works on the metrics. Drawing
  // later reads alignHeight, not ascent, as the symbol's height.
  m.alignHeight = m.ascent = ascent;
  m.descent = descent;
  m.tokenCount = 1;
  MFS_AddOverbarHeight_UTIL(&m, &context->style);
  return MFS_StoreMetricsIfChanged(node, &m);
}

void SymbolNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->firstChild == kNullMemRef, 2, "SymbolNode_RenderSubtree() found unwelcome children.");
  // The metrics are copied out, so drawing does not depend on the node pointer staying good across
  // the platform call.
  const MFSMetrics metrics = n->metrics;
  MFS_OS_DrawSymbol(&context->base, SymbolData(node)->code, metrics.alignHeight, metrics.descent);
  MFS_RenderOverbar_UTIL(&context->base, &metrics);
}

int32_t SymbolNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  // The code is read before the node is made, so the stream has moved past it even when memory is
  // refused.
  const uint32_t code = MFS_StreamReadHex(c);
  *node = MFS_NewNode(kind, parent, 0);
  if (!*node) return kMFSStream_NoMemory;
  SymbolData(*node)->code = static_cast<int32_t>(code);
  return kMFSStream_OK;
}

int32_t SymbolNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  return MFS_StreamWriteHex(c, static_cast<uint32_t>(SymbolData(node)->code));
}

int32_t SymbolNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const int32_t code = SymbolData(node)->code;
  const uint16_t flags = options ? options->flags : 0;
  // This test comes before the string tables, so the hyphen wins over any text they give for the
  // minus bar. Without options no flag is set and the tables decide.
  if ((flags & kMFS_DashesAsHyphens) && code == kMFSSymbol_MinusBar) return PutBytes(cursor, "-", 1);
  return MFS_SymbolToText(code, (flags & kMFS_AsciiSymbolNames) != 0, cursor);
}

int32_t SymbolNode_DataDuplicator(MemRef copy, MemRef source) {
  *SymbolData(copy) = *SymbolData(source);
  // The code is the node's whole data, so the copy is complete and cannot fail.
  return 1;
}

// Codes not listed answer 1. That takes in Greek letters such as delta (100) and lambda (108), and
// the marks from 256 to 259.
int32_t SymbolNode_RequiresMathParenthesization(MemRef node) {
  switch (SymbolData(node)->code) {
    case 63:   // ?
    case 97:   // alpha
    case 98:   // beta
    case 101:  // epsilon
    case 103:  // gamma
    case 106:  // phi
    case 112:  // pi
    case 113:  // theta
    case 165:  // infinity
    case 176:  // degree
    case 208:  // angle
      return 0;
    default:
      return 1;
  }
}

void SymbolNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "$");
}
