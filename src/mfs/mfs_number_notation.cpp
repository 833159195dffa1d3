// Scientific-notation values. The value's text is printed in the "C" locale and given the
// user's decimal separator; every minus shown becomes U+2013. The switch and the exponent
// are made once, from the expansion template, and recorded in the map; from then on a new
// value only sets texts (in place, when they fit the text's block) and picks a case.
#include "mfs/mfs_number_notation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_text.h"
#include "porvane/text/number_text.h"
#include "sketch/sketch.h"

namespace {
// The whole template is one P parameter holding the switch, so the node made for P must also be
// the root of what is read. The E and p parameters are nested inside it. The order of the cases
// and the first children within them must agree with the kSNVCase constants and with the functions
// that look texts up by position.
constexpr char kExpansionTemplate[] =
    "<%'P<?4<+<H<!d7><T2x10>><%6xE<T0x>>><!A5><H<T0x><%p>><S+1</<H<T0x><%p>><T0x>>>>'>";
constexpr char16_t kMinus = u'\u2013';
// Also the size of the stack buffer: a text of 81 units is converted, one of 82 is left alone.
constexpr int32_t kMaxHyphenConversionLength = 81;
constexpr int32_t kMaxDecimals = 8;
// Ample for any printed value: at most 63 characters from the print buffer and three units of
// spaced sign make 66.
constexpr int32_t kTextCapacity = 96;

// The stream options of the expansion template: the map and cell that its parameters fill.
struct ExpansionOptions {
  // Must stay the first member, because the internalizer gets a pointer to it and casts that back
  // to the whole structure.
  MFS_StreamInOptions base;
  WebThread map;
  int32_t cell;
};

// A value owns consecutive cells from its base: the text shown first, then the switch, then the
// exponent's text. An empty second cell means that the value has not been expanded yet.
MemRef Cell(WebThread map, int32_t i) { return static_cast<MemRef>(Web_GetCellFromThread(map, static_cast<WebShortType>(i))); }

void SetCell(WebThread map, int32_t i, MemRef node) { Web_GetThreadCells(map)[i] = node; }

bool Spaced(int32_t mode) { return mode == kValueDisplay_AddedTerm || mode == kValueDisplay_AddedCoefficient; }
// Only an added term vanishes at zero; a coefficient of zero is still printed.
bool HidesZero(int32_t mode) { return mode == kValueDisplay_AddedTerm; }
bool HidesUnitMagnitude(int32_t mode) {
  return mode == kValueDisplay_LeadingCoefficient || mode == kValueDisplay_AddedCoefficient;
}

// A text being composed for a node: UTF-16, never longer than its fixed buffer.
struct Composed {
  char16_t units[kTextCapacity];
  int32_t length = 0;

  void Put(char16_t u) {
    // Units beyond the capacity are dropped without notice, so an overlong text is cut rather than
    // written past the buffer.
    if (length < kTextCapacity) units[length++] = u;
  }
  // ASCII text with its decimal point as the user's separator and its minus as U+2013.
  void PutNumber(const char* text, const char* end) {
    // Each character is widened through unsigned char; where char is signed, a separator above
    // 0x7F would otherwise become a unit of the form 0xFFxx.
    for (const char* p = text; p < end; ++p) {
      if (*p == '.')
        Put(static_cast<char16_t>(static_cast<unsigned char>(gDecimalSeparator)));
      else if (*p == '-')
        Put(kMinus);
      else
        Put(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
  }
  void PutSign(bool negative, int32_t mode) {
    // The sign is composed apart from the digits, which are printed from the magnitude. In the
    // spaced modes 3 begins with " + " and -3 with a spaced minus; in the others a positive value
    // gets no sign at all.
    if (Spaced(mode)) {
      Put(u' ');
      Put(negative ? kMinus : u'+');
      Put(u' ');
    } else if (negative) {
      Put(kMinus);
    }
  }
};

void Show(MemRef textNode, const Composed& text) { MetaTextNode_SetTextW(textNode, text.units, text.length); }

// The printf format of the value for the decimals; scientific asks for significant digits.
void MakeFormat(char* format, size_t size, int32_t decimals, bool scientific) {
  // The # flag keeps trailing zeros, and N decimals in scientific form need N + 1 significant
  // digits. For 2 decimals the format is "%#.3g", which prints 1234567 as "1.23e+06".
  if (decimals < 0)
    std::snprintf(format, size, "%%g");
  else if (decimals == 0)
    std::snprintf(format, size, scientific ? "%%.0g" : "%%.0f");
  else
    std::snprintf(format, size, scientific ? "%%#.%dg" : "%%#.%df", static_cast<int>(scientific ? decimals + 1 : decimals));
}

// What snprintf writes for a plain value's format ("%g", "%.0f" or "%#.Nf", the same digits
// for N >= 1 since a point follows anyway), the numbers' locale being "C" throughout: the
// conversion is the same correctly rounded one without the format being read each time a
// value is shown. The count written, as snprintf gives it.
int PrintPlainValue(char* out, size_t size, double magnitude, int32_t decimals) {
  // One byte is held back for the terminator, which to_chars does not write.
  const std::to_chars_result r =
      decimals < 0 ? std::to_chars(out, out + size - 1, magnitude, std::chars_format::general, 6)
                   : std::to_chars(out, out + size - 1, magnitude, std::chars_format::fixed, decimals);
  // When the digits do not fit, snprintf cuts them but returns the full length, which can exceed
  // the buffer; the caller therefore clamps the count.
  if (r.ec != std::errc()) {
    char format[16];
    MakeFormat(format, sizeof format, decimals, false);
    return std::snprintf(out, size, format, magnitude);
  }
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - out);
}

// In mode 0 a small negative value that prints as zero shows as zero, not as "-0.00".
bool RoundsToZero(double x, int32_t decimals, int32_t mode) {
  if (mode != kValueDisplay_Plain || decimals < 0 || decimals > 6 || x >= 0) return false;
  // Half a unit of the last decimal is the limit. With 2 decimals it is -0.005: -0.004 becomes 0
  // and shows as "0.00", while -0.006 keeps its sign and shows a minus with "0.01".
  return x > -0.5 * std::pow(10.0, -decimals);
}

MemRef SwitchCaseTextChild(MemRef root, const char* message) {
  // A missing case, an empty one and one that starts with another kind all end in the same
  // assertion, since each means that the tree no longer has the template's shape.
  const MemRef first = root ? MFS_Node(root)->firstChild : kNullMemRef;
  Porvane_Assert(first != kNullMemRef && MFS_Node(first)->kind == kMFSKind_Text, 2, message);
  return first;
}

// The pi fraction's parts in case 4: the numerator's multiplier text and the denominator.
void PiFractionTexts(MemRef caseRoot, MemRef* multiplier, MemRef* denominator) {
  // The texts are found by position: the fraction's first child is the numerator run, whose first
  // child is the multiplier, and the run's next sibling is the denominator.
  const MemRef fraction = caseRoot ? MFS_Node(caseRoot)->firstChild : kNullMemRef;
  Porvane_Assert(fraction != kNullMemRef && MFS_Node(fraction)->kind == kMFSKind_Fraction, 2,
                 "MFSMap_UpdateScientificNotationPiFractionOrMultiple() fails to find unmapped fraction child of "
                 "notation switch#4 for pi-fractions.");
  const MemRef numerator = MFS_Node(fraction)->firstChild;
  Porvane_Assert(numerator != kNullMemRef, 2,
                 "MFSMap_UpdateScientificNotationPiFractionOrMultiple() fails to find unmapped fraction child of "
                 "notation switch#4 for pi-numerators.");
  *multiplier = SwitchCaseTextChild(numerator,
                                    "MFSMap_UpdateScientificNotationPiFractionOrMultiple() fails to find unmapped "
                                    "fraction child of notation switch#4 for pi-numerators.");
  *denominator = MFS_Node(numerator)->nextSibling;
  Porvane_Assert(*denominator != kNullMemRef && MFS_Node(*denominator)->kind == kMFSKind_Text, 2,
                 "MFSMap_UpdateScientificNotationPiFractionOrMultiple() fails to find unmapped plaintext child of "
                 "notation switch#4 for pi-denominators.");
}

// The integer's text, or an empty text for 1 (pi alone).
Composed Multiplier(int32_t n, bool emptyForOne) {
  Composed text;
  // A numerator of 1 leaves the text empty so that pi stands alone; a denominator is asked for
  // with emptyForOne false and always shows its digits.
  if (emptyForOne && n == 1) return text;
  char digits[16];
  const int written = std::snprintf(digits, sizeof digits, "%i", static_cast<int>(n));
  text.PutNumber(digits, digits + written);
  return text;
}

// Reads the markup of a parameter's text (after its first unit) under the parent.
int32_t StreamParameterMarkup(MemRef* node, const void* text, int32_t length, MemRef parent,
                              MFS_StreamInOptions* options) {
  const int32_t width = options->encoding == 8 ? 2 : 1;
  MFS_StreamCursor c = {};
  c.inOptions = options;
  c.unitWidth = width;
  // Skips the letter that names the parameter. The length counts units and includes that letter,
  // so the end is reckoned from the start of the text, not from here.
  c.position = static_cast<unsigned char*>(const_cast<void*>(text)) + width;
  c.end = static_cast<const unsigned char*>(text) + static_cast<size_t>(length) * static_cast<size_t>(width);
  MemRef made = kNullMemRef;
  const int32_t result = MFS_StreamInNode(&made, parent, &c);
  // A warning still yields a usable node. Anything worse frees what was read so far, so the caller
  // gets either a whole subtree or null.
  if (result > kMFSStream_Warning) {
    MFS_DisposeSubexpression(made);
    made = kNullMemRef;
  }
  *node = made;
  return result;
}
}  // namespace

void ConvertFirstASCIIHyphenToUnicodeNegation(MemRef textNode) {
  Porvane_Assert(MFS_Node(textNode)->kind == kMFSKind_Text, 2,
                 "ConvertFirstASCIIHyphenToUnicodeNegation() called on non-textnode.");
  int32_t length = 0;
  const MemRef block = MetaTextNode_GetText(textNode, &length);
  // An empty text has no block and is left without complaint, as is one too long for the buffer.
  if (!block || length > kMaxHyphenConversionLength) return;
  char16_t units[kMaxHyphenConversionLength];
  // The units are copied out so that the text handed to MetaTextNode_SetTextW does not lie in the
  // block that call may rewrite.
  std::memcpy(units, GMem_Ptr<char16_t>(block), static_cast<size_t>(length) * sizeof(char16_t));
  for (int32_t i = 0; i < length; ++i) {
    if (units[i] != u'-') continue;
    // One unit replaces one unit, so the length stays the same. The function returns after the
    // first hyphen; later ones stay as they are.
    units[i] = kMinus;
    MetaTextNode_SetTextW(textNode, units, length);
    return;
  }
  Porvane_Assert(0, 0, "ConvertFirstASCIIHyphenToUnicodeNegation() called without findable hyphen!");
}

int MFSMap_InitializePossibleScientificNotationValue(WebThread map, int32_t cell, MemRef parent, MemRef* textNode) {
  WebShortType length = 0;
  Web_GetThreadLength(map, &length);
  // All the cells are claimed now although only the first is filled; the switch and exponent cells
  // wait for MFSMap_ExpandScientificNotation.
  Porvane_Assert(cell >= 0 && cell + kNUM__MFSMapCellPerScientificNotation <= length, 2,
                 "MFSMap_InitializePossibleScientificNotationValue() called without enough cells for an SNV.");
  Porvane_Assert(!Cell(map, cell) && !Cell(map, cell + 1) && !Cell(map, cell + 2), 2,
                 "MFSMap_InitializePossibleScientificNotationValue() called with a non-empty SNV map.");
  Porvane_Assert(parent != kNullMemRef, 2,
                 "MFSMap_InitializePossibleScientificNotationValue() to produce a root graph. This is illegal; use "
                 "containment per API.");
  // The parent owns the text node; the map merely records its handle, so disposing the map does
  // not free it.
  const MemRef text = MFS_NewTextNodeA("", 0, parent);
  if (textNode) *textNode = text;
  if (!text) return 0;
  SetCell(map, cell, text);
  return 1;
}

// Called by the stream reader for each parameter of the template. Reading the P markup meets the
// parameters nested in it, so this function is entered again before the outer call returns, and
// the exponent's cell is filled before the switch's.
int32_t ExpandScientificNotation_ParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                                       MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const int32_t width = options->encoding == 8 ? 2 : 1;
  const auto unitAt = [&](int32_t i) -> uint32_t {
    const auto* p = static_cast<const unsigned char*>(text) + static_cast<size_t>(i) * static_cast<size_t>(width);
    if (width == 1) return *p;
    char16_t u;
    // Copied bytewise because a two-byte unit inside the markup need not be aligned.
    std::memcpy(&u, p, sizeof u);
    return u;
  };
  if (length == 1 && unitAt(0) == 'p') {
    const MemRef pi = MFS_NewSymbolNode(kMFSSymbol_Pi, kNullMemRef);
    if (!pi) return kMFSStream_NoMemory;
    // The result may be another node than the symbol, so it is the result that gets linked and
    // returned. On refusal the symbol is still unlinked and has to be freed here.
    const MemRef shown = GObjMFS_ItalicizeIfPreferred(pi);
    if (!shown) {
      MFS_DisposeSubexpression(pi);
      return kMFSStream_NoMemory;
    }
    if (parent) {
      MFS_AddNewChild(parent, shown);
      // MFS_AddNewChild marks nothing, so the parent's mark is set by hand.
      MFS_MarkNeedsReintegration(parent);
    }
    *node = shown;
    return kMFSStream_OK;
  }
  Porvane_Assert(length > 1, 2, "ExpandScientificNotation_ParameterInternalizer() handed a ridiculous parameter.");
  const uint32_t which = unitAt(0);
  Porvane_Assert(which == 'P' || which == 'E', 2,
                 "ExpandScientificNotation_ParameterInternalizer() handled a ridiculous parameter.");
  const int32_t result = StreamParameterMarkup(node, text, length, parent, options);
  // The template is the program's own, so its markup only fails when memory is refused;
  // a refusal must not be shown as a damaged template.
  if (result > kMFSStream_Warning) return kMFSStream_NoMemory;
  // Valid only because MFSMap_ExpandScientificNotation passes the base of an ExpansionOptions; the
  // callback must not be used with other options for P and E.
  const auto* expansion = reinterpret_cast<const ExpansionOptions*>(options);
  // The handle is recorded even though the enclosing read may yet fail; the expansion clears both
  // cells in that case.
  SetCell(expansion->map, expansion->cell + (which == 'P' ? 1 : 2), *node);
  return result;
}

int MFSMap_ExpandScientificNotation(WebThread map, int32_t cell) {
  // Already expanded: the switch is made once and reused for every later value.
  if (Cell(map, cell + 1)) return 1;
  const MemRef text = Cell(map, cell);
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return 0;
  // The run takes the text's place in the tree, so that the switch can follow the text as its
  // sibling wherever the value stands.
  MFS_DemoteNodeBeneathNewParent(text, run);
  ExpansionOptions options = {{ExpandScientificNotation_ParameterInternalizer, nullptr, kTextEncoding_UTF8, 0, 0},
                              map, cell};
  MemRef tree = kNullMemRef;
  const int32_t result = MFS_StreamIn(&tree, kExpansionTemplate, &options.base);
  const MemRef expanded = Cell(map, cell + 1);
  // Success takes all of these: a tree, the P node as its root, and a recorded exponent. The
  // updates rely on both cells being set whenever the switch cell is.
  if (result > kMFSStream_Warning || !tree || tree != expanded || !Cell(map, cell + 2)) {
    // The recorded nodes were part of what failed and are gone with it.
    MFS_DisposeSubexpression(tree);
    SetCell(map, cell + 1, kNullMemRef);
    SetCell(map, cell + 2, kNullMemRef);
    // Puts the text back in its old place and frees the run, so a failed expansion leaves the
    // value as plain text that can be expanded later.
    MFS_ReplaceNodeWithChildren(run);
    return 0;
  }
  MFS_AddNewChild(run, tree);
  // Linking marked nothing, so this mark tells the run and its ancestors that there is something
  // new to measure.
  MFS_MarkNodeMetricsDirty_UTIL(tree);
  return 1;
}

void MFSMap_UpdatePossibleScientificNotationValue(WebThread map, int32_t cell, double value, int32_t decimals,
                                                  int32_t mode) {
  const MemRef textNode = Cell(map, cell);
  if (!textNode) return;
  Porvane_Assert(decimals >= -1 && decimals <= kMaxDecimals, 1,
                 "MFSMap_UpdatePossibleScientificNotationValue() called with decimals out of range.");
  // The range is enforced here as well, in case the assertion lets execution go on; it also keeps
  // the format within its 16 characters.
  if (decimals < -1) decimals = -1;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const bool infinite = std::isinf(value);
  bool scientific = false;
  if (value == 0) {
    value = 0;  // a negative zero shows as 0
  } else {
    // Exactly 1000000 is still plain, 1000000.5 is not. Infinity passes this test too and is
    // sorted out in the scientific branch.
    scientific = std::fabs(value) > 1000000;
    if (!scientific && RoundsToZero(value, decimals, mode)) value = 0;
  }
  // Taken after the zeroing above, so a value that was turned into 0 loses its sign as well.
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  char format[16];
  char printed[64];
  Composed text;
  if (scientific) {
    // When memory is refused the text shown before stays untouched.
    if (!MFSMap_ExpandScientificNotation(map, cell)) return;
    const MemRef notation = Cell(map, cell + 1);
    if (infinite) {
      // The text in front of the switch holds just the sign; the visible case supplies the
      // infinity symbol.
      text.PutSign(negative, mode);
      Show(textNode, text);
      SwitchNode_SwitchVisibility(notation, kSNVCase_Infinity);
      return;
    }
    MakeFormat(format, sizeof format, decimals, true);
    const int written = std::snprintf(printed, sizeof printed, format, magnitude);
    // snprintf returns the length it wanted, so the end is held to what the buffer really
    // contains.
    const char* end = printed + std::min<int>(written, static_cast<int>(sizeof printed) - 1);
    const char* e = std::strchr(printed, 'e');
    text.PutSign(negative, mode);
    // %g writes an exponent only when it is not below the number of significant digits. With 8
    // decimals there are 9 digits, so 2000000 prints as "2000000.00" and is shown as plain text.
    if (!e) {
      text.PutNumber(printed, end);
      Show(textNode, text);
      SwitchNode_SwitchVisibility(notation, kSNVCase_Plain);
      return;
    }
    // Stops at the e: from "2.50e+07" the text gets "2.50" and the exponent node gets "7".
    text.PutNumber(printed, e);
    Show(textNode, text);
    Composed exponent;
    const char* digits = e + 1;
    if (*digits == '-') exponent.Put(kMinus);
    // The plus is dropped, and leading zeros after it are skipped as long as another digit
    // follows, so "+06" becomes "6" and a lone 0 would remain.
    if (*digits == '-' || *digits == '+') ++digits;
    while (*digits == '0' && digits + 1 < end) ++digits;
    exponent.PutNumber(digits, end);
    Show(Cell(map, cell + 2), exponent);
    SwitchNode_SwitchVisibility(notation, kSNVCase_Scientific);
    // This case contains a text that was just changed, so its dirtiness is passed on. The infinity
    // and plain branches change no text inside the switch and do without it.
    SwitchNode_PropagateCaseDirtiness(notation, kSNVCase_Scientific);
    return;
  }
  if (magnitude == 0 && HidesZero(mode)) {
    // nothing shows
  } else if (magnitude == 1 && HidesUnitMagnitude(mode)) {
    text.PutSign(negative, mode);
  } else {
    const int written = PrintPlainValue(printed, sizeof printed, magnitude, decimals);
    text.PutSign(negative, mode);
    text.PutNumber(printed, printed + std::min<int>(written, static_cast<int>(sizeof printed) - 1));
  }
  Show(textNode, text);
  // A value that was expanded earlier goes back to the plain case, or the old power of ten would
  // stay beside the new digits. The switch itself is kept for the next large value.
  if (const MemRef notation = Cell(map, cell + 1)) SwitchNode_SwitchVisibility(notation, kSNVCase_Plain);
}

void MFSMap_UpdateScientificNotationFractionOrMultiple(WebThread map, int32_t cell, int32_t numerator,
                                                       int32_t denominator, int negative) {
  Porvane_Assert(numerator > 0, 1,
                 "MFSMap_UpdateScientificNotationFractionOrMultiple() only works for positive numerators. Zero "
                 "doesn't have display-rule logic.");
  Porvane_Assert(denominator > 0, 1,
                 "MFSMap_UpdateScientificNotationFractionOrMultiple() only works for positive denominators. Zero "
                 "doesn't have display-rule logic.");
  const MemRef textNode = Cell(map, cell);
  // Nothing has been changed yet when a bad ratio or an uninitialised cell is turned away.
  if (numerator <= 0 || denominator <= 0 || !textNode) return;
  if (!MFSMap_ExpandScientificNotation(map, cell)) return;
  const MemRef notation = Cell(map, cell + 1);
  Composed sign;
  // The sign stands in the text before the switch, so the numerator is always shown without one.
  // For 3, 4 and negative set, the result is a minus, then 3 pi over 4.
  if (negative) sign.Put(kMinus);
  Show(textNode, sign);
  // A whole multiple uses the case without a fraction bar: 2 over 1 shows 2 pi, and 1 over 1 shows
  // pi alone.
  if (denominator == 1) {
    const MemRef multiplier = SwitchCaseTextChild(SwitchNode_GetCase(notation, kSNVCase_PiMultiple),
                                                  "MFSMap_UpdateScientificNotationPiFractionOrMultiple() fails to find "
                                                  "unmapped plaintext child of notation switch#3 for pi-multipliers.");
    Show(multiplier, Multiplier(numerator, true));
    SwitchNode_SwitchVisibility(notation, kSNVCase_PiMultiple);
    SwitchNode_PropagateCaseDirtiness(notation, kSNVCase_PiMultiple);
    return;
  }
  MemRef multiplier, below;
  PiFractionTexts(SwitchNode_GetCase(notation, kSNVCase_PiFraction), &multiplier, &below);
  Show(multiplier, Multiplier(numerator, true));
  Show(below, Multiplier(denominator, false));
  SwitchNode_SwitchVisibility(notation, kSNVCase_PiFraction);
  SwitchNode_PropagateCaseDirtiness(notation, kSNVCase_PiFraction);
}

int MFSMap_UpdateScientificNotationValueText(WebThread map, int32_t cell, const char16_t* text) {
  const MemRef textNode = Cell(map, cell);
  Porvane_Assert(textNode != kNullMemRef && MFS_Node(textNode)->kind == kMFSKind_Text, 2,
                 "MFSMap_UpdateScientificNotationValueText() called on an incorrectly initialized MFSMap.");
  // Any notation from an earlier value is hidden first, so the caller's text stands alone; the
  // text is taken as given, with no change of separator or minus.
  if (const MemRef notation = Cell(map, cell + 1)) SwitchNode_SwitchVisibility(notation, kSNVCase_Plain);
  return MetaTextNode_SetCStringW(textNode, text);
}

MemRef MFSMap_NewScientificNotationMFS(Sketch* sketch, double value, int32_t decimals, int allowPi) {
  const MemRef root = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!root) return kNullMemRef;
  bool made = false;
  {
    // The working map is allocated, used and disposed while this sketch is active, which is why
    // the block closes before the result is returned.
    const ActiveSketch active(sketch);
    WebThread map = kEmptyThread;
    made = Web_PreallocateThread(kNUM__MFSMapCellPerScientificNotation, kNUM__MFSMapCellPerScientificNotation, &map);
    if (made) {
      // Initialisation asserts that the cells are empty, so they are cleared explicitly.
      for (int32_t i = 0; i < kNUM__MFSMapCellPerScientificNotation; ++i) SetCell(map, i, kNullMemRef);
      made = MFSMap_InitializePossibleScientificNotationValue(map, 0, root, nullptr) != 0;
    }
    if (made) {
      int32_t numerator = 0, denominator = 0;
      int negative = 0;
      // The pi form is tried only when allowed, and a value that is no such fraction falls through
      // to the decimal display.
      if (allowPi && GetPiFraction_UTIL(value, &numerator, &denominator, &negative))
        MFSMap_UpdateScientificNotationFractionOrMultiple(map, 0, numerator, denominator, negative);
      else
        MFSMap_UpdatePossibleScientificNotationValue(map, 0, value, decimals, kValueDisplay_Plain);
    }
    // The map served just to build the value. Its nodes belong to root and outlive it, and it is
    // released even when initialisation failed.
    if (map) Web_DisposeThread(&map);
  }
  if (made) return root;
  MFS_DisposeSubexpression(root);
  return kNullMemRef;
}
