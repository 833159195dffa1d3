// One string table with some entries replaced for the length of a test: the real tables
// come back when it goes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "porvane/string_tables.h"

class SubstituteStringEntries {
 public:
  explicit SubstituteStringEntries(int32_t table);
  ~SubstituteStringEntries();
  SubstituteStringEntries(const SubstituteStringEntries&) = delete;
  SubstituteStringEntries& operator=(const SubstituteStringEntries&) = delete;

  // The entry reads the text (kept by the caller) until the substitution ends.
  void Set(int32_t entry, const char* text) { entries_[entry + 1] = text; }

 private:
  std::array<OS_StringTable, kOSStringTableCount> rows_;
  std::vector<const char*> entries_;
};
