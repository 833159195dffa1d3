/*
 * Installs a copy of the string tables in which one table's entries can be replaced.
 */
#include "support/string_table_double.h"

#include <cstring>

SubstituteStringEntries::SubstituteStringEntries(int32_t table) {
  std::memcpy(rows_.data(), OS_StringTableInfo, sizeof rows_);
  entries_.assign(rows_[table].entries, rows_[table].entries + rows_[table].count);
  // The row points into entries_, so a later Set takes effect without another substitution.
  rows_[table].entries = entries_.data();
  OS_StringTable_Debug_Substitute(rows_.data());
}

SubstituteStringEntries::~SubstituteStringEntries() { OS_StringTable_Debug_Substitute(nullptr); }
