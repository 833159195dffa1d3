// MFS markup: the bracketed text in which every notation tree is stored. Each node is one
// element: "<", the kind's one-character token, the kind's data, the children as elements,
// ">". A stream is a sequence of units: 16-bit UTF-16 code units in memory order when the
// encoding is 8, bytes for every other encoding (9 UTF-8, 3 code page 1252, or any 8-bit
// encoding of the platform's table). Counts and positions are in units.
//
// Markup reaches the reader from documents and the clipboard, so the reader never trusts
// it: it stops at the terminating zero unit (or at the end of a counted region) and bounds
// the nesting of elements; an element with another number of children than its kind lays
// out is repaired, with a warning.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct MFS_StreamInOptions;
struct MFS_StreamOutOptions;

// Results of reading.
constexpr int32_t kMFSStream_OK = 0;
constexpr int32_t kMFSStream_Warning = 1;     // read, with something replaced or dropped
constexpr int32_t kMFSStream_NoMemory = 2;
constexpr int32_t kMFSStream_SyntaxError = 3;

// Flags of MFS_StreamInOptions, read by the stack reader.
constexpr uint16_t kMFS_KeepSoftWrapMargin = 0x1;
constexpr uint16_t kMFS_IgnoreSoftBreakData = 0x2;

// Flags of MFS_StreamOutOptions.
constexpr uint16_t kMFS_PlainTextOutput = 0x1;
constexpr uint16_t kMFS_SuppressStyleOutput = 0x2;
constexpr uint16_t kMFS_ConvertVerticalsToHorizontals = 0x4;
constexpr uint16_t kMFS_VisibleSwitchCaseOnly = 0x8;
constexpr uint16_t kMFS_QuoteTextWhenPossible = 0x10;
constexpr uint16_t kMFS_ConversionLossy = 0x20;  // status: set by the writer
constexpr uint16_t kMFS_AsciiSymbolNames = 0x40;
constexpr uint16_t kMFS_DashesAsHyphens = 0x80;
constexpr uint16_t kMFS_EscapedQuotedText = 0x100;

// Builds the node that a template parameter names, stores it in *node and appends it to
// the parent; text is the parameter's text in the stream (length units). 0-3 as reading.
using MFSParameterInternalizer = int32_t (*)(MemRef* node, const void* text, int32_t length, MemRef parent,
                                             MFS_StreamInOptions* options);
// An internalizer that refuses a parameter because of the object the template describes
// (an object of a damaged document lacking a parent the template names), not because of the
// template, says so before it answers kMFSStream_SyntaxError. The error is then only logged
// for the rest of that reading, outer parameters included: the inspection of templates is
// for templates that are wrong.
void MFS_StreamInNoteObjectMismatch();
bool MFS_StreamInObjectMismatchNoted();
// Maps a typeface number (style attribute P) when it is read or written; options is the
// MFS_StreamInOptions or MFS_StreamOutOptions in force.
using MFS_StyleValueMapper = int16_t (*)(int16_t value, const void* options);
// Asked before each node that the writer reaches: non-zero when the filter wrote the node
// itself, in which case it sets *count (units) and advances *position (null when counting).
using MFS_StreamFilterProc = int32_t (*)(MemRef node, unsigned char** position, int32_t* count,
                                         MFS_StreamOutOptions* options);

// A caller may make the options the head of a larger record of its own; internalizers
// receive the options pointer and read the fields that follow.
struct MFS_StreamInOptions {
  MFSParameterInternalizer internalizer;
  MFS_StyleValueMapper typefaceMapper;
  int32_t encoding;
  int32_t conversionLoss;  // set to 1 by the text reader, never cleared
  uint16_t flags;
};

struct MFS_StreamOutOptions {
  MFS_StyleValueMapper typefaceMapper;
  MFS_StreamFilterProc filter;
  uint16_t flags;
  int32_t encoding;
};

// Handed to every kind's stream procedure; procedures advance the position by what they
// take or write.
struct MFS_StreamCursor {
  MFS_StreamInOptions* inOptions;    // reading
  MFS_StreamOutOptions* outOptions;  // writing
  unsigned char* position;           // the next unit; null when the writer only counts
  int32_t unitWidth;                 // 2 for UTF-16, else 1
  const unsigned char* end;          // reading: where the readable units end
};

// The options pointer that reads code page 1252 with no internalizer and no mapper (a null
// pointer reads UTF-16).
MFS_StreamInOptions* MFS_StreamInCodePage1252();

// Reads the element at text (zero-terminated in units) into *root; 0-3. *root is written
// only by the kind reader that runs: callers set it to null first and dispose whatever it
// holds after a failure (a missing final ">" gives 3 with the whole tree).
int32_t MFS_StreamIn(MemRef* root, const void* text, MFS_StreamInOptions* options);
// Reads one element under the parent (or as a free root); used by every reader of
// elements inside elements.
int32_t MFS_StreamInNode(MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
// Writes the tree as markup (or as plain UTF-8 text under kMFS_PlainTextOutput) and
// returns the count in units (bytes for plain text). With a null buffer nothing is
// written and the count is what a write would produce; callers allocate count + 1 units.
// A subtree inside a larger tree is written alone.
int32_t MFS_StreamOut(MemRef root, void* buffer, MFS_StreamOutOptions* options);

// A nested write of another tree at the cursor with the cursor's options (switch cases,
// filters); its count in units, the position advanced.
int32_t MFS_StreamOutNested(MemRef tree, MFS_StreamCursor* cursor);

// Unit access for the kinds' stream procedures. Structure characters are ASCII: a UTF-16
// unit of 256 or more reads as character 0 (with a warning when it is taken), as does the
// end of the input, which is never passed.
int32_t MFS_CONSUME_STREAM_CHAR(MFS_StreamCursor* cursor);
int32_t MFS_PEEK_STREAM_CHAR(MFS_StreamCursor* cursor);
// Takes hexadecimal digits of either case (32-bit arithmetic that wraps); no digits give 0.
uint32_t MFS_StreamReadHex(MFS_StreamCursor* cursor);
// Writes upper-case digits without leading zeros (0 writes none); returns the digits. A
// null position only counts.
int32_t MFS_StreamWriteHex(MFS_StreamCursor* cursor, uint32_t value);
// Writes one ASCII character as a unit; returns 1.
int32_t MFS_StreamWriteChar(MFS_StreamCursor* cursor, char c);
// Writes count raw units (bytes, or 16-bit units for UTF-16) from units; returns count.
int32_t MFS_StreamWriteUnits(MFS_StreamCursor* cursor, const void* units, int32_t count);
// Units left before the end of the readable input.
int32_t MFS_StreamUnitsLeft(const MFS_StreamCursor* cursor);
// The raw value of the unit at offset i from the position (i < MFS_StreamUnitsLeft).
uint32_t MFS_StreamUnitAt(const MFS_StreamCursor* cursor, int32_t i);
// Index of the first unit equal to c from the position on, or -1 when the input ends first.
int32_t MFS_StreamFindUnit(const MFS_StreamCursor* cursor, uint32_t c);
// Steps over count units; 0, or 3 (nothing taken) when fewer are left.
int32_t MFS_StreamSkipUnits(MFS_StreamCursor* cursor, uint32_t count);

// Shared readers of the grammar.
// Composite kinds: the node under its parent, then child elements while "<" follows.
int32_t MFSGenericNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
// Leaf kinds: the node alone.
int32_t MFSGenericNode_StreamInLeaf(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
// "F": an extension element whose payload and children are skipped; a null node stands in
// its place. "FP": parallel versions, of which the last one readable is kept.
int32_t PseudoNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t ParallelVersionExpansionNode_StreamIn(MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
// "%": a template parameter, handed to the options' internalizer (a null node without one).
int32_t MFSParameterNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
// "O": the overbar kind, with its overline type in hexadecimal (nothing when 0); it is
// read as a style node with that overline type.
int32_t OverbarNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t OverbarNode_StreamDataOut(MemRef node, MFS_StreamCursor* cursor);
// Whether a node of the kind may hold that many children when it is read.
int MFS_StreamInChildCountFits(int32_t kind, int32_t children);
// Gives a composite just read the children its kind lays out: null nodes for missing ones,
// the last ones dropped when there are too many. 0 when nothing changed, 1 when it repaired,
// 2 when a null node cannot be made.
int32_t MFS_StreamInRepairChildren(int32_t kind, MemRef node);

// The start-up self test: the sample reads, writes back byte for byte in UTF-8 and again
// after a detour through UTF-16. Every failure is fatal.
void MFS_UnitTest();
// The start-up stage that runs it; 1.
int32_t DEBUG_MFS_RunUnitTest();
// The self test's sample, 168 bytes of UTF-8.
extern const char MFS_StreamSample[];
