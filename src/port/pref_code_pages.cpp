// The System page's code-page list: every encoding that has a code page, is offered for
// older documents and can be converted here, in the order of the code page numbers (the
// order in which the page lists their names). Built once on first use.
#include <algorithm>
#include <vector>

#include "porvane/os/os_pref_pages.h"
#include "porvane/os/os_text.h"
#include "porvane/porv_init.h"

namespace {

struct CodePageEntry {
  int32_t encoding;
  uint32_t codePage;
};

const std::vector<CodePageEntry>& CodePageList() {
  static const std::vector<CodePageEntry> list = [] {
    std::vector<CodePageEntry> entries;
    for (int32_t e = 0; e < kTextEncodingCount; ++e) {
      const TextConversionInfo& row = gTextConversionInfo[e];
      if (row.codePage != 0 && row.listed && OS_TextConvert_IsLocallySupportedEncoding(e))
        entries.push_back({e, row.codePage});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CodePageEntry& a, const CodePageEntry& b) { return a.codePage < b.codePage; });
    return entries;
  }();
  return list;
}

}  // namespace

int32_t PrefSystemPage_CodePageCount() { return static_cast<int32_t>(CodePageList().size()); }

int32_t PrefSystemPage_IndexOfCodePage(int32_t encoding) {
  const auto& list = CodePageList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].encoding == encoding) return static_cast<int32_t>(i);
  return 0;
}

int32_t PrefSystemPage_CodePageAtIndex(int32_t index) {
  const auto& list = CodePageList();
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return gDefaultTextEncoding;
  return list[static_cast<size_t>(index)].encoding;
}
