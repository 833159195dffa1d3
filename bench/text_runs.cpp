// Text measuring runs on every layout of notation: widths of 10,000 short texts, half of
// them with a character the style's family lacks (the angle sign in Arial's substitute),
// each cut into runs and measured run by run. Coverage is known after the first text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mfs/mfs_style.h"
#include "port/text/font_fallback.h"
#include "port/text/font_table.h"
#include "porvane/os/os_fonts.h"
#include "support/gui_main.h"

namespace {

std::vector<std::u16string> ShortTexts() {
  std::vector<std::u16string> texts;
  for (int i = 0; i < 10000; ++i) {
    std::u16string t = u"m" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"B";
    if (i % 2) t += u"\u2220";
    t += u"C = 12.5";
    texts.push_back(t);
  }
  return texts;
}

void BM_WidthsOfShortTexts(benchmark::State& state) {
  FontTable_Initialize();
  FontTable_SetDefaults();
  MFS_Style style{};
  OS_InitPlainTextStyle(&style);
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(gArialFontIndex + 1);
  style.attr[kMFSStyle_Size] = 16;
  const std::vector<std::u16string> texts = ShortTexts();
  Win_FontDC dc;
  dc.font = MakeMFSFont(&style, nullptr);
  int64_t total = 0;
  for (auto _ : state) {
    for (const std::u16string& t : texts) {
      FontFallbackIterator runs(t.data(), static_cast<int32_t>(t.size()), &dc, &style);
      runs.Begin();
      for (; !runs.IsDone(); runs.Next()) total += runs.CurWidth();
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_WidthsOfShortTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
