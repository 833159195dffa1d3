// Number texts. Reading turns each character into a calculator token and lets the
// calculator compile and evaluate them, so a typed number and a typed calculation mean the
// same thing. Writing follows the core's format: three decimals at least, more for small
// magnitudes, and π fractions for the angles users meet most.
#include "porvane/text/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc_compile.h"
#include "calc/calc_evaluate.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"

namespace {

constexpr int32_t kCalculatorTable = 14;
constexpr int32_t kNumberCharsEntry = 26;
constexpr int32_t kOperatorCharsEntry = 27;
constexpr double kTwelveOverPi = 3.81971863420548;

// The buffer starts terminated, so a lookup that writes nothing gives an empty string.
std::u16string ReadEntry(int32_t table, int32_t entry) {
  char16_t text[256];
  text[0] = 0;
  OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text, 256);
  return text;
}

// Compiles the tokens as a calculation without parents and evaluates it.
bool Evaluate(const std::vector<CalcToken>& tokens, double* result) {
  // The tokens are copied into a block because the compiler takes its input as a handle. This
  // function owns that block and disposes it whether or not the compilation succeeds.
  const MemRef handle =
      GMem_NewHandle(static_cast<uint32_t>(tokens.size() * sizeof(CalcToken)), 0, "ExpressionStringToNum", 0);
  if (!handle) return false;
  std::memcpy(GMem_Deref(handle), tokens.data(), tokens.size() * sizeof(CalcToken));
  CalcInfixExpr infix{UniMeasure_ExprType, static_cast<int32_t>(tokens.size()), handle};
  CompiledExpr expr{};
  WebThread parents = kEmptyThread;
  int32_t errorPos = 0;
  bool ok = false;
  if (CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, &expr, &parents, &errorPos) == kCalcCompile_OK) {
    double v = 0;
    // A calculation that evaluates to infinity or NaN counts as a failure, and *result is then
    // left alone.
    ok = evaluateUtil(&expr, nullptr, 0, nullptr, &v) == 1 && std::isfinite(v);
    if (ok) *result = v;
    Calc_DisposeCompiledExpr(&expr);
    if (parents != kEmptyThread) Web_DisposeThread(&parents);
  }
  GMem_DisposeHandle(handle);
  return ok;
}

// Removes zeros after the separator beyond `keep` decimals, and the separator when nothing
// follows it. An exponent after the fraction stays as it is.
void TrimFraction(std::string& text, char separator, int32_t keep) {
  // With keep 1, "2.500" becomes "2.5"; with keep 0, "2.000" becomes "2". Zeros before the
  // separator are never touched.
  const size_t point = text.find(separator);
  if (point == std::string::npos) return;
  size_t end = point + 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  size_t last = end;
  // A negative keep, such as the -1 that ExpressionStringToNum reports, counts as 0.
  const size_t minimum = point + 1 + static_cast<size_t>(keep > 0 ? keep : 0);
  while (last > minimum && last > point + 1 && text[last - 1] == '0') --last;
  if (last == point + 1) last = point;  // a separator left at the end goes too
  text.erase(last, end - last);
}

// Text that is too long is cut to leave a unit for the terminator. The capacity must be at least
// 1, or the subtraction goes wrong.
void WriteUTF16(char16_t* buffer, int32_t capacity, const std::u16string& text) {
  const size_t n = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
}

}  // namespace

int ExpressionStringToNum(const char16_t* text, double* value, int32_t* decimals) {
  if (!text || !*text) return 0;
  // The position of a character in these two entries is its token number, the operators counted
  // from operator_Token. The order of the characters in the table must therefore match the
  // calculator's token values.
  const std::u16string numberChars = ReadEntry(kCalculatorTable, kNumberCharsEntry);
  const std::u16string operatorChars = ReadEntry(kCalculatorTable, kOperatorCharsEntry);
  std::vector<CalcToken> tokens;
  bool plain = true, afterPoint = false;
  int32_t places = 0, mostPlaces = 0;
  for (size_t i = 0; text[i]; ++i) {
    const char16_t c = text[i];
    if (c == u' ' || c == u'\t') continue;
    if (const size_t op = operatorChars.find(c); op != std::u16string::npos) {
      tokens.push_back(static_cast<CalcToken>(operator_Token + op));
      if (c == u'/') plain = false;
      // Each operator ends a number, so the whole digits of the next one are not counted as
      // decimals: "1.25+30" reports 2.
      afterPoint = false;
      places = 0;
      continue;
    }
    if (const size_t k = numberChars.find(c); k != std::u16string::npos) {
      // Indexes 0 to 9 are the digits, which is why the count of decimals below tests k <= 9.
      tokens.push_back(static_cast<CalcToken>(k));
      if (k == pi_Token || k == e_Token) plain = false;
      if (k == decimalPoint_Token) {
        afterPoint = true;
      } else if (k <= 9 && afterPoint && ++places > mostPlaces) {
        mostPlaces = places;
      }
      continue;
    }
    // Reading one character ahead stays inside the text, because at worst it meets the terminator.
    if ((c == u'p' || c == u'P') && (text[i + 1] == u'i' || text[i + 1] == u'I')) {
      tokens.push_back(pi_Token);
      plain = false;
      ++i;
      continue;
    }
    // Reached only when neither entry holds the character. The cast keeps a separator of 128 or
    // more from turning negative where char is signed.
    if (c == static_cast<unsigned char>(gDecimalSeparator)) {
      tokens.push_back(decimalPoint_Token);
      afterPoint = true;
      continue;
    }
    return 0;
  }
  double result = 0;
  if (tokens.empty() || !Evaluate(tokens, &result)) return 0;
  *value = result;
  if (decimals) *decimals = plain ? mostPlaces : -1;
  return 1;
}

int GetPiFraction_UTIL(double value, int32_t* numerator, int32_t* denominator, int* negative) {
  // Whole numbers stay whole: 355 is within about 0.0001 of a twelfth of 113π and would otherwise
  // be shown as that.
  if (!std::isfinite(value) || value == std::floor(value)) return 0;
  const double y = value * kTwelveOverPi;
  const double rounded = std::floor(y + 0.5);
  // A zero here means a small value that would read as 0π. The upper bound keeps the numerator
  // within int32_t.
  if (rounded == 0 || std::fabs(y - rounded) >= 0.001 || std::fabs(rounded) > 1e9) return 0;
  const auto n = static_cast<int64_t>(rounded);
  int64_t num = n < 0 ? -n : n, den = 12;
  // The steps down to the loop reduce the fraction: 2π/3 arrives as 8/12 and is halved to 2/3, π/4
  // arrives as 3/12 and becomes 1/4 by division, and 9/12 is left for the loop, which gives 3/4.
  while (num % 2 == 0 && den % 2 == 0) {
    num /= 2;
    den /= 2;
  }
  if (num % den == 0) {
    num /= den;
    den = 1;
  } else if (den % num == 0) {
    den /= num;
    num = 1;
  }
  for (int64_t i = 2; i < den; ++i)
    while (num % i == 0 && den % i == 0) {
      num /= i;
      den /= i;
    }
  *numerator = static_cast<int32_t>(num);
  *denominator = static_cast<int32_t>(den);
  *negative = n < 0 ? 1 : 0;
  return 1;
}

void NumToExpressionString(char16_t* buffer, int32_t capacity, const double* value, int32_t decimals) {
  if (!buffer || capacity <= 0) return;
  const double v = *value;
  int32_t numerator = 0, denominator = 0;
  int negative = 0;
  if (GetPiFraction_UTIL(v, &numerator, &denominator, &negative)) {
    std::u16string text;
    // A piece goes in whole or not at all, with one unit kept for the terminator.
    const auto append = [&text, capacity](const std::u16string& piece) {
      if (static_cast<int32_t>(text.size() + piece.size()) < capacity) text += piece;
    };
    const auto digits = [](int32_t n) {
      const std::string s = std::to_string(n);
      return std::u16string(s.begin(), s.end());
    };
    if (negative) append(u"-");
    // A numerator of 1 is left out, so the text is "π/4" and not "1π/4".
    if (numerator > 1) append(digits(numerator));
    append(u"\u03C0");
    if (denominator >= 2) append(u"/" + digits(denominator));
    WriteUTF16(buffer, capacity, text);
    return;
  }
  const double magnitude = std::fabs(v);
  int32_t precision = 3;
  if (magnitude < 0.01) precision = 4;
  if (magnitude < 0.001) precision = 5;
  // Requests for 10 or more decimals do not raise the precision.
  if (decimals < 10 && decimals > precision) precision = decimals;
  // Adding 0.1 keeps the logarithm finite for zero. The result allows one place more than the
  // integer digits: 123456 gives 7.
  const int32_t integerDigits = static_cast<int32_t>(std::log10(magnitude + 0.1) + 2);
  // Fixed notation that might not fit gives way to the general form: 123456 with capacity 10 has 7
  // + 3 >= 10 and prints as "1.23e+05".
  const char conversion = integerDigits + precision >= capacity ? 'g' : 'f';
  char format[16];
  // The # flag makes the g form keep its point and trailing zeros, so that TrimFraction alone
  // decides what goes.
  std::snprintf(format, sizeof format, "%%#.%d%c", static_cast<int>(precision), conversion);
  char printed[512];
  std::snprintf(printed, sizeof printed, format, v);
  // This has to precede the trimming, which searches for the user's separator and not for a full
  // stop.
  UseUserDecimalSeparator_UTIL(printed);
  std::string text = printed;
  TrimFraction(text, gDecimalSeparator, decimals);
  WriteUTF16(buffer, capacity, std::u16string(text.begin(), text.end()));
}

// One byte replaces one byte, so the text keeps its length and can be changed in place.
void UseUserDecimalSeparator_UTIL(char* text) {
  if (!text || gDecimalSeparator == '.') return;
  for (char* c = text; *c; ++c)
    if (*c == '.') *c = gDecimalSeparator;
}

// With a comma as separator, "No. %.2f%%" and 1.5 give "No. 1,50%": only the middle part is
// converted.
int FormatUserReal_UTIL(char* out, size_t size, const char* format, double value) {
  // The conversion alone is printed with the value; the literal text around it is copied,
  // so a full stop of the literal text stays one.
  std::string before, conversion, after;
  const char* p = format;
  for (; *p; ++p) {
    if (*p == '%' && p[1] == '%') {
      before += '%';
      ++p;
    } else if (*p == '%') {
      break;
    } else {
      before += *p;
    }
  }
  if (*p == '%') {
    // The conversion runs up to its letter, taking flags, width and precision with it.
    const char* end = p + 1;
    while (*end && !std::strchr("aAeEfFgG", *end)) ++end;
    if (*end) ++end;
    conversion.assign(p, end);
    for (p = end; *p; ++p) {
      after += *p;
      // The second sign of "%%" is skipped here, because this text is never passed through
      // snprintf as a format.
      if (*p == '%' && p[1] == '%') ++p;
    }
  }
  char number[512] = "";
  if (!conversion.empty()) std::snprintf(number, sizeof number, conversion.c_str(), value);
  UseUserDecimalSeparator_UTIL(number);
  const std::string text = before + number + after;
  if (out && size > 0) std::snprintf(out, size, "%s", text.c_str());
  // This is the full length even when out is null or too small, so a caller can measure first or
  // detect a cut text.
  return static_cast<int>(text.size());
}
