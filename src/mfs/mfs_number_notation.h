// Numbers as notation: a scientific-notation value (SNV) shows a live number inside a
// notation tree as plain decimal, scientific notation with a raised power of ten,
// infinity, or a multiple or fraction of pi. It occupies three consecutive cells of an MFS
// map (a thread of node handles in the active web): the value's text, the notation switch
// and the exponent's text. Only the first exists at first; the other two appear together
// the first time a value needs more than plain text, and later updates only set texts and
// switch cases, so a value shown again and again allocates nothing.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "porvane/web.h"

struct MFS_StreamInOptions;
struct Sketch;

constexpr int32_t kNUM__MFSMapCellPerScientificNotation = 3;

// Cases of the notation switch.
constexpr int32_t kSNVCase_Plain = 0;
constexpr int32_t kSNVCase_Scientific = 1;
constexpr int32_t kSNVCase_Infinity = 2;
constexpr int32_t kSNVCase_PiMultiple = 3;
constexpr int32_t kSNVCase_PiFraction = 4;

// How a value sits in an expression: 0 plain; 1 an added term (zero shows nothing, signs
// spaced as operators); 2 a leading coefficient (a magnitude of 1 shows only its sign); 3
// an added coefficient (both of the last).
enum ValueDisplay : int32_t {
  kValueDisplay_Plain = 0,
  kValueDisplay_AddedTerm = 1,
  kValueDisplay_LeadingCoefficient = 2,
  kValueDisplay_AddedCoefficient = 3,
};

// A new empty text node under the parent in cell i; *textNode gets it when given. Fatal
// unless the map has three empty cells from i and there is a parent. Whether it was made.
int MFSMap_InitializePossibleScientificNotationValue(WebThread map, int32_t cell, MemRef parent, MemRef* textNode);
// Shows the value with the decimals (-1 the shortest form, else 0 to 8) in the mode. A
// value that needs the switch gets it first; when that fails the value stays as it was.
void MFSMap_UpdatePossibleScientificNotationValue(WebThread map, int32_t cell, double value, int32_t decimals,
                                                  int32_t mode);
// Shows numerator pi / denominator (pi alone or n pi when the denominator is 1), with a
// minus when negative. Both must be above 0 (a warning and nothing otherwise).
void MFSMap_UpdateScientificNotationFractionOrMultiple(WebThread map, int32_t cell, int32_t numerator,
                                                       int32_t denominator, int negative);
// Shows a text instead of a number; 1, or 0 when memory is refused.
int MFSMap_UpdateScientificNotationValueText(WebThread map, int32_t cell, const char16_t* text);
// Wraps the value's text in a run with the notation switch after it; 1 when the switch now
// exists (also when it existed), 0 when it could not be made (the tree unchanged).
int MFSMap_ExpandScientificNotation(WebThread map, int32_t cell);
// The internalizer of the expansion template: "P" the switch and "E" the exponent, each
// streamed from the rest of the parameter and recorded in its cell, "p" pi.
int32_t ExpandScientificNotation_ParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                                       MFS_StreamInOptions* options);
// The text node's first hyphen-minus becomes U+2013 (nothing for an empty text or one over
// 81 units; a logged notice when it has none).
void ConvertFirstASCIIHyphenToUnicodeNegation(MemRef textNode);
// A new run holding the value, made with the sketch current: a fraction or multiple of pi
// when allowed and the value is one, else plain with the decimals; null when memory is
// refused.
MemRef MFSMap_NewScientificNotationMFS(Sketch* sketch, double value, int32_t decimals, int allowPi);
