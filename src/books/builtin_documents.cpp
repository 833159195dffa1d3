// Built-in documents are found by their names in string table 28.
#include "books/builtin_documents.h"

#include "porvane/os/os_strings.h"
#include "porvane/os/os_support_files.h"

namespace {

constexpr int32_t kBuiltInTable = 28;
constexpr int32_t kNameUnits = 256;

// The row's name; false for a document without rows (the table's end marker reads empty).
bool NameOf(int32_t row, char16_t* name) {
  if (row < 0) return false;
  return OS_GetStringAsUTF16(kBuiltInTable, static_cast<uint16_t>(row), name, kNameUnits) > 0 && name[0] != 0;
}

}  // namespace

MemRef BuiltInDocument_Read(int32_t document, uint32_t* size) {
  if (size) *size = 0;
  char16_t name[kNameUnits] = {};
  if (!NameOf(2 * document, name)) return kNullMemRef;
  return OS_ReadSupportFile(name, size);
}

int32_t BuiltInDocument_CopyTo(int32_t document, const char16_t* folder) {
  char16_t name[kNameUnits] = {};
  char16_t copyName[kNameUnits] = {};
  if (!NameOf(2 * document, name) || !NameOf(2 * document + 1, copyName)) return kSupportErr_NoPath;
  return OS_CopySupportFile(name, folder, copyName);
}
