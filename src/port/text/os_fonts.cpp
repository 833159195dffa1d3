// The font services of the core over the font table. The factory styles and the default
// font's index are worked out once per build of the table and copied from then on.
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "mfs/mfs_style.h"
#include "port/text/font_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_fonts.h"
#include "porvane/string_tables.h"

namespace {
constexpr int32_t kInterfaceTextTable = 3;
constexpr int32_t kFactoryStyleRow = 78;  // rows 78 + 2i (style text) and 79 + 2i (faces)
constexpr int32_t kFactoryStyleCount = 6;
constexpr int16_t kDefaultObjectFontSize = 13;  // the ceiling of 12.5
constexpr int32_t kCSSFamilyUnits = 256;

// Style text: "B" or "I" letters, then a size, kept when it is above 6.
void ParseFactoryTextStyle(const char* text, const char* faces, MFS_Style* style) {
  // Starts from the plain style, so whatever the two strings leave out keeps its plain value, such
  // as size 9.
  OS_InitPlainTextStyle(style);
  const QString list = QString::fromUtf8(faces);
  // The table search counts from 0, while a style's font number counts from 1.
  style->attr[kMFSStyle_Font] =
      static_cast<int16_t>(FontTable_FindFirstFontInList(reinterpret_cast<const char16_t*>(list.utf16())) + 1);
  const char* p = text;
  // The letters may come in either order and case; the first other character ends them. "BI12"
  // gives weight 2, slant 2 and size 12, while "B6" gives weight 2 and leaves the size at 9.
  for (;; ++p) {
    if (*p == 'B' || *p == 'b') {
      style->attr[kMFSStyle_Weight] = 2;
    } else if (*p == 'I' || *p == 'i') {
      style->attr[kMFSStyle_Slant] = 2;
    } else {
      break;
    }
  }
  int32_t size = 0;
  bool digits = false;
  for (; std::isdigit(static_cast<unsigned char>(*p)) && size < 10000; ++p, digits = true) size = size * 10 + (*p - '0');
  if (digits && size > 6) style->attr[kMFSStyle_Size] = static_cast<int16_t>(size);
}

bool SameFaceIgnoringCase(const QString& a, const char16_t* b) {
  return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

// Attributes not set again here stay at 1, the value that ParseFactoryTextStyle raises to 2 for
// bold or italic.
void OS_InitPlainTextStyle(MFS_Style* style) {
  MFS_Style_SetAllAttributes(style, 1);
  style->attr[kMFSStyle_Font] = 1;
  style->attr[kMFSStyle_Size] = 9;
  style->attr[kMFSStyle_ScriptLevel] = 0;
}

// Copies a cached style; a type outside 0 to 5 gets the plain style instead.
void OS_GetFactoryTextStyle(int32_t textType, MFS_Style* style) {
  static std::array<MFS_Style, kFactoryStyleCount> styles{};
  static int32_t builtFor = -1;
  if (textType < 0 || textType >= kFactoryStyleCount) {
    OS_InitPlainTextStyle(style);
    return;
  }
  // The cached styles hold font numbers, which are positions in the font table, so a rebuilt table
  // makes all six be parsed again.
  if (builtFor != FontTable_GetGeneration()) {
    for (int32_t i = 0; i < kFactoryStyleCount; ++i) {
      char text[256], faces[256];
      // Type 2, for instance, reads its style text from row 82 and its faces from row 83.
      GetOS_StringAsCStringOptionallyAsserting(kInterfaceTextTable, kFactoryStyleRow + 2 * i, text, sizeof text, 0);
      GetOS_StringAsCStringOptionallyAsserting(kInterfaceTextTable, kFactoryStyleRow + 2 * i + 1, faces, sizeof faces, 0);
      ParseFactoryTextStyle(text, faces, &styles[static_cast<size_t>(i)]);
    }
    builtFor = FontTable_GetGeneration();
  }
  *style = styles[static_cast<size_t>(textType)];
}

// Changes the font and size alone; the caller's other attributes stay as they were. The index is
// looked up again only when the table's generation changes.
void OS_SetDefaultTextStyleFont(MFS_Style* style) {
  static int32_t arialIndex = 0;
  static int32_t builtFor = -1;
  if (builtFor != FontTable_GetGeneration()) {
    arialIndex = FontTable_FindFontIndex(u"Arial");
    builtFor = FontTable_GetGeneration();
  }
  style->attr[kMFSStyle_Font] = static_cast<int16_t>(arialIndex + 1);
  style->attr[kMFSStyle_Size] = kDefaultObjectFontSize;
}

// Returns the record's size, and writes the record only when given a buffer, so a caller can
// measure first. The layout is two flag bytes, low byte first, the UTF-8 face with its terminator,
// then two zero bytes: "Arial" takes 2 + 6 + 2 = 10.
int32_t OS_ExternalizeFontData_NumBytes(uint8_t* record, int32_t fontNumber, const ArchiveVersionInfo*) {
  if (fontNumber <= 0) fontNumber = 1;
  // A number past the table asserts and returns 0 with nothing written, whereas one below 1 has
  // already become font 1.
  if (fontNumber > FontTable_GetSize()) {
    Porvane_Assert(0, 1, "OS_ExternalizeFontData_NumBytes doesn't have a record of this font.");
    return 0;
  }
  const FontTableEntry* entry = FontTable_GetEntry(fontNumber);
  const QByteArray face = QString::fromUtf16(entry->faceName).toUtf8();
  // Counts the terminator that QByteArray keeps after its data, so the copy below brings it along.
  const int32_t n = static_cast<int32_t>(face.size()) + 1;
  if (record) {
    record[0] = static_cast<uint8_t>(entry->flags & 0xFF);
    record[1] = static_cast<uint8_t>(entry->flags >> 8);
    std::memcpy(record + 2, face.constData(), static_cast<size_t>(n));
    record[2 + n] = 0;
    record[3 + n] = 0;
  }
  return n + 4;
}

// Finds the font by its face name, since numbers depend on the current table; the stored flags are
// not consulted. Font 1 stands whenever the record is unusable or the name is unknown.
void OS_InternalizeFontData(int32_t* fontNumber, const uint8_t* record, const OS_FontRecordContext* context) {
  *fontNumber = 1;
  // Two flag bytes and at least one byte of name are needed, which also keeps the search length
  // below above zero.
  if (!record || !context || context->recordBytes < 3) return;
  // The face must end inside the record: the record's size, not a terminator the file may
  // lack, bounds the read.
  const auto* name = reinterpret_cast<const char*>(record + 2);
  const auto* end = static_cast<const char*>(std::memchr(name, 0, context->recordBytes - 2));
  if (!end) return;
  const QString face = QString::fromUtf8(name, end - name).left(kFontFaceUnits - 1);
  const int32_t size = FontTable_GetSize();
  for (int32_t i = 0; i < size; ++i) {
    if (SameFaceIgnoringCase(face, FontTable_GetEntry(i + 1)->faceName)) {
      *fontNumber = i + 1;
      return;
    }
  }
  // These two names are replaced only after the table search fails, so an installed face of the
  // same name wins.
  if (SameFaceIgnoringCase(face, u"Geneva"))
    *fontNumber = gArialFontIndex + 1;
  else if (SameFaceIgnoringCase(face, u"Times"))
    *fontNumber = gTimesFontIndex + 1;
}

// Writes a quoted face and a generic family, as in "Arial", sans-serif. The caller's buffer needs
// room for up to kCSSFamilyUnits units, terminator included.
void OS_GetFontCSSFamily(char16_t* text, int32_t fontNumber) {
  const FontTableEntry* entry = FontTable_GetEntry(fontNumber);
  QString css = QLatin1Char('"') + QString::fromUtf16(entry->faceName) + QStringLiteral("\", ");
  css += (entry->flags & kFontFlagSerif) ? QStringLiteral("serif") : QStringLiteral("sans-serif");
  // Longer text is cut at 255 units to leave one for the terminator.
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(css.size()), kCSSFamilyUnits - 1);
  std::copy(css.utf16(), css.utf16() + n, text);
  text[n] = 0;
}
