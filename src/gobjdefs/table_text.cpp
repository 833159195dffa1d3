// Tables as text: a cell's plain text read as a number, and the whole table written as
// separated text for the clipboard and export.
#include <algorithm>
#include <cstring>
#include <string>

#include "gobjdefs/table_kind.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_text.h"
#include "porvane/text/number_text.h"

namespace {

constexpr int32_t kLongestCellText = 512;
constexpr char kNumberCharacters[] = "01234567890.-^,*+e";
constexpr char kEllipsis[] = "\xE2\x80\xA6";

// The cell's plain text: UTF-8, on one line, every minus a hyphen-minus. False when the
// text reaches 512 bytes.
bool PlainText(MemRef notation, std::string* out) {
  out->clear();
  if (!notation) return true;
  MFS_StreamOutOptions options{nullptr, nullptr,
                               static_cast<uint16_t>(kMFS_PlainTextOutput | kMFS_ConvertVerticalsToHorizontals |
                                                     kMFS_DashesAsHyphens),
                               kTextEncoding_UTF8};
  const int32_t bytes = MFS_StreamOut(notation, nullptr, &options);
  if (bytes >= kLongestCellText) return false;
  if (bytes <= 0) return true;
  std::string text(static_cast<size_t>(bytes) + 1, '\0');
  MFS_StreamOut(notation, text.data(), &options);
  text.resize(static_cast<size_t>(bytes));
  *out = std::move(text);
  return true;
}

// The text up to the first character that cannot be part of a number; the whole text when
// the very first one cannot.
size_t NumericPrefixLength(const std::string& text) {
  const size_t n = text.find_first_not_of(kNumberCharacters);
  return n == 0 || n == std::string::npos ? text.size() : n;
}

}  // namespace

int Table_GetDatumAsNumber(GObj table, int32_t row, int32_t column, double* out) {
  *out = 0;
  if (!Table_IsTable(table)) {
    Porvane_Assert(0, 2, "Table_GetDatumAsNumber() not passed a table.");
    return 0;
  }
  const TableKindData* d = Table_Data(table);
  if (column <= 0 || column >= d->numColumns) {
    Porvane_Assert(0, 2, "Table_GetDatumAsNumber() passed column out of range.");
    return 0;
  }
  if (row <= 1 || row >= d->rowsUsed) {
    Porvane_Assert(0, 2, "Table_GetDatumAsNumber() passed row out of range.");
    return 0;
  }
  const TableCell* cell = Table_GetCell(table, row, column);
  std::string text;
  if (!cell || !cell->notation || !PlainText(cell->notation, &text)) return 0;
  text.resize(NumericPrefixLength(text));
  if (text.empty() || !std::strchr(kNumberCharacters, text[0])) return 0;
  // The cell keeps the separator of the locale it was written in; a comma left from a
  // comma locale is read as that writer's decimal separator here too.
  if (gDecimalSeparator != ',') std::replace(text.begin(), text.end(), ',', '.');
  // The prefix holds ASCII only.
  std::u16string units(text.begin(), text.end());
  double value = 0;
  if (!ExpressionStringToNum(units.c_str(), &value, nullptr)) return 0;
  *out = value;
  return 1;
}

MemRef Table_ConvertToText(GObj table, int titles, int whole, const char* columnSeparator, const char* rowSeparator,
                           uint32_t* length) {
  *length = 0;
  if (!Table_IsTable(table)) {
    Porvane_Assert(0, 2, "Table_ConvertToText() called with non-table.");
    return kNullMemRef;
  }
  const TableKindData* d = Table_Data(table);
  const int32_t firstRow = titles ? 1 : 2;
  const int64_t rows = d->rowsUsed - firstRow;
  const int64_t columns = d->numColumns - 1;
  if (rows <= 0 || columns <= 0) return kNullMemRef;
  const size_t columnGap = std::strlen(columnSeparator), rowGap = std::strlen(rowSeparator);
  std::string text;
  text.reserve(static_cast<size_t>(rows * ((columns - 1) * static_cast<int64_t>(columnGap) + columns * 16 +
                                           static_cast<int64_t>(rowGap))));
  std::string cellText;
  for (int32_t r = firstRow; r < Table_Data(table)->rowsUsed; ++r) {
    for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c) {
      const TableCell* cell = Table_GetCell(table, r, c);
      if (cell && cell->notation) {
        if (!PlainText(cell->notation, &cellText)) {
          text += kEllipsis;
        } else {
          if (!whole) cellText.resize(NumericPrefixLength(cellText));
          text += cellText;
        }
      }
      if (c + 1 < Table_Data(table)->numColumns) text += columnSeparator;
    }
    text += rowSeparator;
  }
  const uint32_t size = static_cast<uint32_t>(text.size() + 1);
  const MemRef block = GMem_NewHandle(size, 0, "Table_ConvertToText", 0);
  if (!block) return kNullMemRef;
  std::memcpy(GMem_Deref(block), text.c_str(), size);
  *length = size;
  return block;
}
