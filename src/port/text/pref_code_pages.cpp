/*
 * Builds the sorted list of text encodings offered for older documents and translates between a
 * row of that list and the core's encoding number. The builder walks the core's conversion table,
 * drops the rows it cannot name or convert, and sorts the rest by the names in a fixed table of
 * code pages. The row count and both lookups go through the same cached list, so an index from one
 * is valid in the others. An index is a position in sorted order, not an encoding number, and the
 * two must not be mixed.
 */
#include "port/text/pref_code_pages.h"

#include <QCollator>

#include <algorithm>
#include <iterator>

#include "porvane/os/os_pref_pages.h"
#include "porvane/os/os_text.h"
#include "porvane/porv_init.h"

namespace {

struct CodePageName {
  uint32_t codePage;
  const char* name;
};

// The code pages the encoding table can name, each with the name users know it by.
constexpr CodePageName kCodePageNames[] = {
    {437, "437  (OEM - United States)"},
    {737, "737  (OEM - Greek 437G)"},
    {775, "775  (OEM - Baltic)"},
    {850, "850  (OEM - Multilingual Latin I)"},
    {851, "851  (OEM - Greek)"},
    {852, "852  (OEM - Latin II)"},
    {855, "855  (OEM - Cyrillic)"},
    {857, "857  (OEM - Turkish)"},
    {860, "860  (OEM - Portuguese)"},
    {861, "861  (OEM - Icelandic)"},
    {862, "862  (OEM - Hebrew)"},
    {863, "863  (OEM - Canadian French)"},
    {864, "864  (OEM - Arabic)"},
    {865, "865  (OEM - Nordic)"},
    {866, "866  (OEM - Russian)"},
    {869, "869  (OEM - Modern Greek)"},
    {874, "874  (ANSI/OEM - Thai)"},
    {932, "932  (ANSI/OEM - Japanese Shift-JIS)"},
    {936, "936  (ANSI/OEM - Simplified Chinese GBK)"},
    {949, "949  (ANSI/OEM - Korean)"},
    {950, "950  (ANSI/OEM - Traditional Chinese Big5)"},
    {1250, "1250  (ANSI - Central Europe)"},
    {1251, "1251  (ANSI - Cyrillic)"},
    {1252, "1252  (ANSI - Latin I)"},
    {1253, "1253  (ANSI - Greek)"},
    {1254, "1254  (ANSI - Turkish)"},
    {1255, "1255  (ANSI - Hebrew)"},
    {1256, "1256  (ANSI - Arabic)"},
    {1257, "1257  (ANSI - Baltic)"},
    {1258, "1258  (ANSI/OEM - Viet Nam)"},
    {1361, "1361  (Korean - Johab)"},
    {10000, "10000 (MAC - Roman)"},
    {10001, "10001 (MAC - Japanese)"},
    {10002, "10002 (MAC - Traditional Chinese Big5)"},
    {10003, "10003 (MAC - Korean)"},
    {10004, "10004 (MAC - Arabic)"},
    {10005, "10005 (MAC - Hebrew)"},
    {10006, "10006 (MAC - Greek I)"},
    {10007, "10007 (MAC - Cyrillic)"},
    {10008, "10008 (MAC - Simplified Chinese GB 2312)"},
    {10010, "10010 (MAC - Romania)"},
    {10017, "10017 (MAC - Ukraine)"},
    {10021, "10021 (MAC - Thai)"},
    {10029, "10029 (MAC - Latin II)"},
    {10079, "10079 (MAC - Icelandic)"},
    {10081, "10081 (MAC - Turkish)"},
    {10082, "10082 (MAC - Croatia)"},
    {20866, "20866 (Russian - KOI8)"},
    {21866, "21866 (Ukrainian - KOI8-U)"},
    {28591, "28591 (ISO 8859-1 Latin I)"},
    {28592, "28592 (ISO 8859-2 Central Europe)"},
    {50220, "50220 (ISO-2022 Japanese with no halfwidth Katakana)"},
    {50225, "50225 (ISO-2022 Korean)"},
    {50227, "50227 (ISO-2022 Simplified Chinese)"},
    {52936, "52936 (HZ-GB2312 Simplified Chinese)"},
    {54936, "54936 (GB18030 Simplified Chinese)"},
};

// Names in natural order: runs of digits compare by value, the text between them by the
// collator. The collator's own numeric mode is not there on every build of the library, so
// the runs are taken apart here.
bool NaturalLess(const QCollator& collator, const QString& a, const QString& b) {
  // Both strings are walked run by run, a run being the longest stretch of only digits or only
  // other characters. Each pass takes at least one character from both, so the loop ends.
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = a[i].isDigit(), digitB = b[j].isDigit();
    qsizetype endA = i, endB = j;
    while (endA < a.size() && a[endA].isDigit() == digitA) ++endA;
    while (endB < b.size() && b[endB].isDigit() == digitB) ++endB;
    const QStringView runA = QStringView(a).mid(i, endA - i), runB = QStringView(b).mid(j, endB - j);
    if (digitA && digitB) {
      // Leading zeros aside, a longer run is a larger number.
      QStringView valueA = runA, valueB = runB;
      while (valueA.size() > 1 && valueA[0] == u'0') valueA = valueA.mid(1);
      while (valueB.size() > 1 && valueB[0] == u'0') valueB = valueB.mid(1);
      // "437" against "1250" is decided here, 3 digits to 4, so 437 sorts first; a plain text
      // comparison would put 1250 first.
      if (valueA.size() != valueB.size()) return valueA.size() < valueB.size();
      // With equal lengths, character order is also number order: 850 comes before 852.
      if (const int c = valueA.compare(valueB)) return c < 0;
    } else if (const int c = collator.compare(runA, runB)) {
      return c < 0;
    }
    // The runs compared equal but may differ in length, as "007" and "7" do, so each index moves
    // to the end of its own run.
    i = endA;
    j = endB;
  }
  // At least one string is used up, and the one with less left sorts first. Equal remainders give
  // false, which the sort needs for equivalent names.
  return a.size() - i < b.size() - j;
}

}  // namespace

// An unknown code page gives a null QString, whose isEmpty is true; the list builder relies on
// that to drop the row.
QString PrefSystemPage_CodePageName(uint32_t codePage) {
  const auto* found = std::find_if(std::begin(kCodePageNames), std::end(kCodePageNames),
                                   [codePage](const CodePageName& n) { return n.codePage == codePage; });
  return found == std::end(kCodePageNames) ? QString() : QString::fromLatin1(found->name);
}

const std::vector<PrefCodePage>& PrefSystemPage_GetCodePageList() {
  // The lambda runs once, on the first call, so later changes to the conversion table do not reach
  // the list. Returned references stay valid because the list is not modified again.
  static const std::vector<PrefCodePage> list = [] {
    std::vector<PrefCodePage> entries;
    for (int32_t e = 0; e < kTextEncodingCount; ++e) {
      const TextConversionInfo& row = gTextConversionInfo[e];
      // The support query stands last, so it is made only for rows that have a code page and are
      // listed.
      if (row.codePage == 0 || !row.listed || !OS_TextConvert_IsLocallySupportedEncoding(e)) continue;
      QString name = PrefSystemPage_CodePageName(row.codePage);
      if (!name.isEmpty()) entries.push_back({e, row.codePage, std::move(name)});
    }
    QCollator collator;
    // Encodings that share a code page have equal names; the stable sort keeps them in table
    // order, lower encoding number first.
    std::stable_sort(entries.begin(), entries.end(), [&collator](const PrefCodePage& a, const PrefCodePage& b) {
      return NaturalLess(collator, a.name, b.name);
    });
    return entries;
  }();
  return list;
}

int32_t PrefSystemPage_CodePageCount() { return static_cast<int32_t>(PrefSystemPage_GetCodePageList().size()); }

// An encoding that is not in the list gives 0, the same answer as for the first row, so 0 alone
// does not prove a match.
int32_t PrefSystemPage_IndexOfCodePage(int32_t encoding) {
  const auto& list = PrefSystemPage_GetCodePageList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].encoding == encoding) return static_cast<int32_t>(i);
  return 0;
}

int32_t PrefSystemPage_CodePageAtIndex(int32_t index) {
  const auto& list = PrefSystemPage_GetCodePageList();
  // With three rows, -1 and 3 both give the default encoding; with an empty list every index does.
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return gDefaultTextEncoding;
  return list[static_cast<size_t>(index)].encoding;
}
