/*
 * Turns the token words of a version-3 calculation into current tokens, and then tidies the parent
 * list those tokens point into. Conversion walks the words once and appends as it goes, spelling
 * numbers out digit by digit and naming a parent as 0x6000 plus its index; a coordinate word asks
 * the context's callback for the index of a further parent. Pruning renumbers the references
 * whenever a parent goes, so list and tokens must belong together. Both return 0 or an error code,
 * and an error leaves the changes made so far in place.
 */
#include "books/v3_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "books/file_util.h"
#include "porvane/debug/porv_assert.h"

namespace {

// Digits 0 to 9 stand for themselves as tokens, so punctuation begins at 10.
constexpr uint16_t kDecimalPoint = 10;
constexpr uint16_t kOpen = 11;
constexpr uint16_t kClose = 12;
constexpr uint16_t kTimes = 0x1002;
constexpr uint16_t kPower = 0x1004;
constexpr uint16_t kNegate = 0x1005;
constexpr uint16_t kParentReference = 0x6000;
constexpr double kDegreesPerRadian = 57.295779513082195;

struct TokenPair {
  uint16_t from, to;
};
// The targets don't follow the source order (0xFFFB gives 0x1005 but 0xFFFA gives 0x1004), so they
// are looked up, not computed.
const TokenPair kTable[] = {
    {0xFFFF, 0x1000}, {0xFFFE, 0x1001}, {0xFFFD, 0x1002}, {0xFFFC, 0x1003}, {0xFFFB, 0x1005}, {0xFFFA, 0x1004},
    {0xFFF9, 12},     {0xFFF8, 13},     {0xFFF7, 11},     {0xFFF6, 12},     {0xFFE5, 14},     {0xFF38, 0x2000},
    {0xFF37, 0x2001}, {0xFF36, 0x2006}, {0xFF35, 0x2007}, {0xFF34, 0x2008}, {0xFF33, 0x200B}, {0xFF32, 0x200C},
    {0xFF31, 0x2002}, {0xFF30, 0x2003}, {0xFF2F, 0x2004}, {0xFF2E, 0x2005}, {0xFF2D, 0x2009}, {0xFF2C, 0x200A}};

// Distance unit codes of the older version (inches, centimetres, pixels) as the current ones.
const int32_t kDistanceUnits[3] = {2, 1, 0};
// Angle unit codes of the older version (degrees, directed degrees, radians).
const int32_t kAngleUnits[3] = {1, 2, 0};

// Characters other than digits, point and minus are dropped without notice, so callers strip an
// exponent first.
void Digits(const char* text, std::vector<uint16_t>* out) {
  for (const char* c = text; *c; ++c) {
    if (*c >= '0' && *c <= '9')
      out->push_back(static_cast<uint16_t>(*c - '0'));
    else if (*c == '.')
      out->push_back(kDecimalPoint);
    else if (*c == '-')
      out->push_back(kNegate);
  }
}

// The real as "%.7g" writes it, an exponent as a power of ten, the unit token (if any) after
// the mantissa; a number with an exponent is bracketed.
void Real(double value, int32_t unitToken, std::vector<uint16_t>* out) {
  char text[64];
  // Seven significant digits: 1234567 stays plain, while 12345678 becomes 1.234568e+07 and takes
  // the bracketed path.
  std::snprintf(text, sizeof text, "%.7g", value);
  char* e = std::strchr(text, 'e');
  if (!e) {
    Digits(text, out);
    if (unitToken >= 0) out->push_back(static_cast<uint16_t>(unitToken));
    return;
  }
  *e = 0;
  // With no unit, 1.5e+10 becomes 11, 1, 10, 5, 0x1002, 1, 0, 0x1004, 1, 0, 12. The brackets keep
  // the product together when an operator stands beside it.
  out->push_back(kOpen);
  Digits(text, out);
  if (unitToken >= 0) out->push_back(static_cast<uint16_t>(unitToken));
  out->insert(out->end(), {kTimes, 1, 0, kPower});
  const char* exponent = e + 1;
  if (*exponent == '+') ++exponent;
  if (*exponent == '-') {
    out->push_back(kNegate);
    ++exponent;
  }
  while (*exponent == '0' && exponent[1]) ++exponent;
  Digits(exponent, out);
  out->push_back(kClose);
}

}  // namespace

int32_t V3_ConvertTokens(const uint8_t* words, int32_t count, const V3TokenContext& context,
                         std::vector<uint16_t>* out) {
  const auto word = [&](int32_t i) {
    const uint8_t* p = words + 2 * i;
    return static_cast<uint16_t>(context.bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
  };
  // The file's byte order also decides which word comes first: big-endian files store the high
  // half of the float first, the others the low half.
  const auto real = [&](int32_t i) {
    const uint32_t bits = context.bigEndian ? (static_cast<uint32_t>(word(i)) << 16) | word(i + 1)
                                            : word(i) | (static_cast<uint32_t>(word(i + 1)) << 16);
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return static_cast<double>(value);
  };
  const double pixelsPerInch = context.bigEndian ? 72.0 : 96.0;
  // A local copy, because coordinate words can add parents during the walk.
  int32_t parentCount = context.parentCount;
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t t = word(i);
    // A small integer is its own value, at most 32767, so five digits and the terminator fit in
    // the buffer; 305 gives 3, 0, 5.
    if (t <= 0x7FFF) {
      char text[8];
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(t));
      Digits(text, out);
      continue;
    }
    // References count downwards: 0xFF9C is parent 0 and 0xFF39 is parent 99.
    if (t >= 0xFF39 && t <= 0xFF9C) {
      const int32_t parent = 0xFF9C - t;
      if (parent >= parentCount) return kFileErr_UnknownObject;
      out->push_back(static_cast<uint16_t>(kParentReference + parent));
      continue;
    }
    if (t == 0xFFE6 || t == 0xFFE7 || t == 0xFFE8) {
      // The float takes the next two words, and both must lie within count.
      if (i + 2 >= count) return kFileErr_UnknownObject;
      double value = real(i + 1);
      i += 2;
      // Infinity and NaN must stop here, since their printed letters would vanish in Digits and
      // leave no number.
      if (!std::isfinite(value) || value < 0) return kFileErr_UnknownObject;
      int32_t unit = -1;
      if (t == 0xFFE6) {
        // A distance in the file's pixels, in the sketch's unit.
        if (context.distanceUnit == 2) value /= pixelsPerInch;
        // For example, 36 pixels in a big-endian file become 36 * 2.54 / 72 = 1.27.
        if (context.distanceUnit == 1) value = value * 2.54 / pixelsPerInch;
        unit = 0x200 + context.distanceUnit;
      } else if (t == 0xFFE7) {
        // The stored angle is in radians, so it is scaled for both degree units and left alone for
        // unit 0.
        if (context.angleUnit != 0) value *= kDegreesPerRadian;
        unit = 0x100 + context.angleUnit;
      }
      Real(value, unit, out);
      continue;
    }
    // An operator with a unit takes three words: this one, the operator and the unit code. Codes 0
    // to 2 are distances and 128 to 130 angles, so 129 gives 0x102.
    if (t == 0xFFE4) {
      if (i + 2 >= count) return kFileErr_UnknownObject;
      const uint16_t s = word(i + 1), f = word(i + 2);
      i += 2;
      if (s == 0xFFF8)
        out->push_back(13);
      else if (s == 0xFFF5)
        out->push_back(14);
      else
        return kFileErr_UnknownObject;
      if (f <= 2)
        out->push_back(static_cast<uint16_t>(0x200 + kDistanceUnits[f]));
      else if (f >= 128 && f <= 130)
        out->push_back(static_cast<uint16_t>(0x100 + kAngleUnits[f - 128]));
      else
        return kFileErr_UnknownObject;
      continue;
    }
    if (t == 0xFED2 || t == 0xFED3) {
      // A coordinate of a parent's point: a measurement of its own on the page's system.
      if (i + 1 >= count || !context.coordinate) return kFileErr_UnknownObject;
      const uint16_t reference = word(++i);
      if (reference < 0xFF39 || reference > 0xFF9C) return kFileErr_UnknownObject;
      const int32_t parent = 0xFF9C - reference;
      if (parent >= parentCount) return kFileErr_UnknownObject;
      int32_t index = 0;
      // The callback sets index to the parent holding the coordinate (0 for 0xFED2, 1 for 0xFED3);
      // its nonzero result ends the conversion unchanged.
      const int32_t made = context.coordinate(context.client, parent, t == 0xFED2 ? 0 : 1, &index);
      if (made) return made;
      // The count never shrinks, so an index already within the list leaves it as it was.
      parentCount = std::max(parentCount, index + 1);
      out->push_back(static_cast<uint16_t>(kParentReference + index));
      continue;
    }
    if (t == 0xFED0 || t == 0xFED1) {
      Porvane_Assert(0, 0, t == 0xFED0 ? "theta_CoordComp not supported in v3_files" : "r_CoordComp not supported in v3_files");
      return kFileErr_UnknownObject;
    }
    // Words from 0x8000 up to here that no case above took are refused before the table is
    // searched.
    if (t < 0xFED5) return kFileErr_UnknownObject;
    bool found = false;
    for (const TokenPair& pair : kTable)
      if (pair.from == t) {
        out->push_back(pair.to);
        found = true;
        break;
      }
    if (!found) {
      Porvane_Assert(0, 0, "V3: ConvertTokenArr found a token which is not in the conversion table.");
      return kFileErr_UnknownObject;
    }
  }
  return 0;
}

// Merges repeated parents, checks the references, then drops unnamed parents. Parents {7, 9, 7, 4}
// with references 0x6000, 0x6002 and 0x6003 first become {7, 9, 4} with 0x6000, 0x6000 and 0x6002;
// then 9 goes, leaving {7, 4} and 0x6001 as the last reference.
int32_t V3_PruneRepeatedParents(std::vector<uint32_t>* parents, std::vector<uint16_t>* tokens) {
  constexpr uint16_t kReferenceEnd = 0x7000;
  std::vector<uint32_t>& p = *parents;
  for (size_t j = 1; j < p.size();) {
    const auto first = std::find(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(j), p[j]);
    if (first == p.begin() + static_cast<std::ptrdiff_t>(j)) {
      ++j;
      continue;
    }
    const auto kept = static_cast<uint16_t>(first - p.begin());
    for (uint16_t& t : *tokens) {
      if (t < kParentReference || t >= kReferenceEnd) continue;
      const uint16_t index = static_cast<uint16_t>(t - kParentReference);
      if (index == j)
        t = static_cast<uint16_t>(kParentReference + kept);
      else if (index > j)
        --t;
    }
    // The next parent slides into position j, so j is not advanced.
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(j));
  }
  // This must come before the dropping below, which steps references down and could bring one past
  // the end into range.
  for (const uint16_t t : *tokens)
    if (t >= kParentReference && t < kReferenceEnd && t - kParentReference >= static_cast<int32_t>(p.size()))
      return kFileErr_UnknownObject;
  // A parent whose coordinates took its place is named no more; a calculation names every
  // parent it has.
  for (size_t j = p.size(); j-- > 0;) {
    const auto named = std::find(tokens->begin(), tokens->end(), static_cast<uint16_t>(kParentReference + j));
    if (named != tokens->end()) continue;
    for (uint16_t& t : *tokens)
      if (t >= kParentReference && t < kReferenceEnd && t - kParentReference > static_cast<int32_t>(j)) --t;
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(j));
  }
  return 0;
}
