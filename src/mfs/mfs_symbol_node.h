// Symbol nodes (kind 12): one mathematical symbol named by a code. Codes below 256 are
// characters of the symbol typeface, measured and drawn by the platform; 256 (circle), 258
// (triangle) and 259 (minus bar) are marks the notation draws itself on the primitive
// renderer, and 257 (parallel bars) the platform draws. One token, no children.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"
#include "porvane/os/os_render.h"

constexpr int32_t kMFSSymbol_Circle = 256;
constexpr int32_t kMFSSymbol_Parallel = 257;
constexpr int32_t kMFSSymbol_Triangle = 258;
constexpr int32_t kMFSSymbol_MinusBar = 259;
constexpr int32_t kMFSSymbol_Pi = 112;
constexpr int32_t kMFSSymbol_Dot = 215;
constexpr int32_t kMFSSymbol_Infinity = 165;

struct MFSSymbolData {
  int32_t code;
};

// A new symbol node with the code, appended to the parent, or null.
MemRef MFS_NewSymbolNode(int32_t code, MemRef parent);
// Sets the code and marks the node dirty.
void SymbolNode_SetSymbol(MemRef node, int32_t code);
int32_t SymbolNode_GetSymbol(MemRef node);

// The plain text of a code in UTF-8 at *position (advanced; none only counts): the text the
// string tables pair with the code (the spelled names with asciiNames), else its Unicode
// character, else "?". Returns the bytes.
int32_t MFS_SymbolToText(int32_t code, int asciiNames, char** position);
// The Unicode character that stands for a code in plain text, 0 when none does.
char16_t MFS_SymbolUnicode(int32_t code);

// The marks drawn by the notation, for a running font of ascent s and descent d: 1 and the
// width for 256, 258 and 259, else 0 (the platform measures the others).
int MFS_GetSpecialSymbolWidth(MFSDrawContext* context, int32_t code, int32_t s, int32_t d, int32_t* width);
// Where a mark goes for the pen at (x, y): its line thickness and the boxes (left, top,
// right, bottom) or points it is drawn with.
struct MFSSpecialSymbolShape {
  float thickness;
  float disc[4];                     // 256: the centre dot
  float ring[4];                     // 256: the circle's outline
  RenderPrim_PointType triangle[3];  // 258: right base corner, apex, left base corner
  float bar[4];                      // 259: the filled bar
};
int MFS_GetSpecialSymbolShape(int32_t code, float x, float y, int32_t s, int32_t d, MFSSpecialSymbolShape* shape);
// Draws 256, 258 or 259 at the pen on the context's drawing target and returns 1; 0 for
// every other code, which the platform draws.
int MFS_DrawSpecialSymbol(MFSDrawContext* context, float x, float y, int32_t code, int32_t s, int32_t d);

// Catalog procedures of the symbol kind.
int32_t SymbolNode_RecalculateMetrics(MemRef node, MFSDrawContext* context);
void SymbolNode_RenderSubtree(MemRef node, MFSRenderContext* context);
// The code in hexadecimal after the token.
int32_t SymbolNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t SymbolNode_StreamDataOut(MemRef node, MFS_StreamCursor* cursor);
int32_t SymbolNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t SymbolNode_DataDuplicator(MemRef copy, MemRef source);
// 0 for the symbols that stand alone like a variable (?, α, β, ε, γ, φ, π, θ, ∞, °, ∠).
int32_t SymbolNode_RequiresMathParenthesization(MemRef node);
void SymbolNode_DebugName(MemRef node, char* buffer, int32_t capacity);
