// libFuzzer target of report parameters: command-line arguments are outside input. The
// bytes, cut at zero bytes, are an argument vector parsed against every report's table; no
// vector may crash the parser, and a parse that succeeds sets every slot as its type says.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "books/reports.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  // The parser's messages are not the finding; libFuzzer's own output on standard error
  // (its statistics, a crash's report) stays.
  static std::FILE* discarded = std::fopen("/dev/null", "w");
  DEBUG_Report_SetErrorOutput(discarded);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> arguments = {"drafton"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  arguments.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const int32_t last = static_cast<int32_t>(argv.size()) - 1;
  for (int32_t r = 0; r < DEBUG_Report_Count(); ++r) {
    const DEBUG_ReportTable table = DEBUG_Report_Table(r);
    std::vector<intptr_t> values(static_cast<size_t>(table.count) + 1, -7);
    const int result = DEBUG_Report_ParseParameters(last, argv.data(), table.count, table.params, values.data());
    if (result != 0 && result != 1) __builtin_trap();
    if (values[static_cast<size_t>(table.count)] != -7) __builtin_trap();  // nothing past the table
    if (result != 0) continue;
    for (int32_t p = 0; p < table.count; ++p) {
      const DEBUG_ReportParam& param = table.params[p];
      const intptr_t v = values[static_cast<size_t>(p)];
      if (param.type == kReportParam_Flag && v != 0 && v != 1) __builtin_trap();
      if (param.type == kReportParam_Integer && (v < param.minimum || v > param.maximum)) __builtin_trap();
      if (param.type == kReportParam_Text && (v == 0 || *reinterpret_cast<const char*>(v) == 0)) __builtin_trap();
    }
  }
  return 0;
}
