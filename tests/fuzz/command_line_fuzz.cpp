// libFuzzer target of the command line: any argument vector (the input split at NUL bytes,
// the arguments taken as UTF-8) goes through the switch parser and, converted back to UTF-8
// as the start-up does, through the report check. Nothing may crash, leak or read outside
// an argument.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "books/reports.h"
#include "fuzz_support.h"
#include "shell/app/fgx_app.h"
#include "shell/app/command_line.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Any assertion report is a finding: the command line reaches result codes only.
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList arguments{QStringLiteral("drafton")};
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      arguments << QString::fromUtf8(reinterpret_cast<const char*>(data + start), static_cast<qsizetype>(i - start));
      start = i + 1;
    }
  }
  CCommandLineInfoEx info;
  Win_ParseCommandLine(arguments, &info);
  for (const char* name : {"pref", "f", "t", "meta", "ma", "md"}) {
    QString value;
    if (info.GetSwitchValue(QString::fromLatin1(name), &value) != info.HasSwitch(QString::fromLatin1(name)))
      __builtin_trap();
  }
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen && info.m_strFileName.isEmpty()) __builtin_trap();

  std::vector<std::u16string> wide;
  for (const QString& a : arguments) wide.emplace_back(reinterpret_cast<const char16_t*>(a.utf16()), a.size());
  std::vector<const char16_t*> pointers;
  for (const std::u16string& w : wide) pointers.push_back(w.c_str());
  const int32_t argc = static_cast<int32_t>(pointers.size());
  if (char** argv = ConvertStringArray(pointers.data(), argc)) {
    DEBUG_Report_IsReportArgument(argc, argv);
    DisposeStringArray(argv, argc);
  }
  return 0;
}
