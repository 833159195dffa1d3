// Least form of the platform's font services until the font table exists: the table holds
// only the default font (font number 1, the face the notation draws with), so every face a
// style names resolves to it, and a record is written only for font 1.
#include <QFont>
#include <QGuiApplication>

#include <cctype>
#include <cstring>
#include <string>

#include "mfs/mfs_style.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/string_tables.h"

namespace {
constexpr int32_t kFactoryStyleRow = 78;  // rows 78 + 2i (style text) and 79 + 2i (faces) of table 3
constexpr int32_t kFactoryStyleCount = 6;

void PlainTextStyle(MFS_Style* style) {
  MFS_Style_SetAllAttributes(style, 1);
  style->attr[kMFSStyle_Font] = 1;
  style->attr[kMFSStyle_Size] = 9;
  style->attr[kMFSStyle_ScriptLevel] = 0;
}

// The font index of the first installed face of a "|"-separated list, 0 when none is. No
// face is known until the font table exists.
int32_t FirstInstalledFont(const char*) { return 0; }

std::string DefaultFace() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return QGuiApplication::font().family().toStdString();
}
}  // namespace

void OS_GetFactoryTextStyle(int32_t textType, MFS_Style* style) {
  PlainTextStyle(style);
  if (textType < 0 || textType >= kFactoryStyleCount) return;
  char text[256], faces[256];
  GetOS_StringAsCStringOptionallyAsserting(3, kFactoryStyleRow + 2 * textType, text, sizeof text, 0);
  GetOS_StringAsCStringOptionallyAsserting(3, kFactoryStyleRow + 2 * textType + 1, faces, sizeof faces, 0);
  style->attr[kMFSStyle_Font] = static_cast<int16_t>(FirstInstalledFont(faces) + 1);
  const char* p = text;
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

int32_t OS_ExternalizeFontData_NumBytes(uint8_t* record, int32_t fontNumber, const ArchiveVersionInfo*) {
  if (fontNumber <= 0) fontNumber = 1;
  if (fontNumber > 1) {
    Porvane_Assert(0, 1, "OS_ExternalizeFontData_NumBytes doesn't have a record of this font.");
    return 0;
  }
  const std::string face = DefaultFace();
  const int32_t n = static_cast<int32_t>(face.size()) + 1;
  if (record) {
    record[0] = 0;  // flags
    record[1] = 0;
    std::memcpy(record + 2, face.c_str(), static_cast<size_t>(n));
    record[2 + n] = 0;
    record[3 + n] = 0;
  }
  return n + 4;
}

void OS_InternalizeFontData(int32_t* fontNumber, const uint8_t*, const ArchiveVersionInfo*) {
  // The default font is the only entry, so its own face and every unknown one give 1.
  *fontNumber = 1;
}
