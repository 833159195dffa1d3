// The command line: which arguments are switches, which switches consume the argument after
// them, what reaches the framework as the document and the shell command, and which argument
// vectors ask for a command-line report.
#include "shell/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/reports.h"

namespace {

struct ParseCase {
  std::vector<const char*> arguments;  // after the program's name
  CCommandLineInfo::ShellCommand command;
  const char* fileName;
  std::vector<std::pair<const char*, const char*>> switches;  // name and value
  const char* absentSwitch;
};

CCommandLineInfoEx Parse(const std::vector<const char*>& arguments) {
  QStringList list{QStringLiteral("drafton")};
  for (const char* a : arguments) list << QString::fromUtf8(a);
  CCommandLineInfoEx info;
  Win_ParseCommandLine(list, &info);
  return info;
}

TEST(CommandLineTest, SwitchesValuesAndTheDocument) {
  const ParseCase cases[] = {
      {{"-pref", "P", "a.fgx"}, CCommandLineInfo::FileOpen, "a.fgx", {{"pref", "P"}}, nullptr},
      {{"--pref", "P"}, CCommandLineInfo::FileNew, "", {{"pref", "P"}}, nullptr},
      {{"-f", "dir"}, CCommandLineInfo::FileNew, "", {{"f", "dir"}}, nullptr},
      {{"-t", "tools", "-meta", "m"}, CCommandLineInfo::FileNew, "", {{"t", "tools"}, {"meta", "m"}}, nullptr},
      // A slash begins a path, never a switch.
      {{"/home/u/a.fgx"}, CCommandLineInfo::FileOpen, "/home/u/a.fgx", {}, "home/u/a.fgx"},
      // A switch without a value passes the argument after it on as the document too.
      {{"-ma", "a.fgx"}, CCommandLineInfo::FileOpen, "a.fgx", {{"ma", "a.fgx"}}, nullptr},
      {{"-md"}, CCommandLineInfo::FileNew, "", {{"md", "TRUE"}}, nullptr},
      // Names are matched exactly: "PREF" is not "pref" and consumes nothing.
      {{"-PREF", "P"}, CCommandLineInfo::FileOpen, "P", {{"PREF", "P"}}, "pref"},
      {{"-"}, CCommandLineInfo::FileOpen, "-", {}, nullptr},
      {{"report=nameDocuments", "/docs"}, CCommandLineInfo::FileOpen, "report=nameDocuments", {}, nullptr},
      {{"help"}, CCommandLineInfo::FileOpen, "help", {}, nullptr},
      {{"-p", "a.fgx"}, CCommandLineInfo::FilePrint, "a.fgx", {{"p", "a.fgx"}}, nullptr},
      {{"-Unregister"}, CCommandLineInfo::AppUnregister, "", {{"Unregister", "TRUE"}}, nullptr},
      {{"-regserver"}, CCommandLineInfo::AppRegister, "", {}, nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.front());
    const CCommandLineInfoEx info = Parse(c.arguments);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName.toStdString(), c.fileName);
    for (const auto& [name, value] : c.switches) {
      QString got;
      ASSERT_TRUE(info.GetSwitchValue(QString::fromUtf8(name), &got)) << name;
      EXPECT_EQ(got.toStdString(), value);
    }
    if (c.absentSwitch) {
      EXPECT_FALSE(info.HasSwitch(QString::fromUtf8(c.absentSwitch)));
    }
    EXPECT_FALSE(info.m_bRunEmbedded);
    EXPECT_TRUE(info.m_bShowSplash);
  }
}

// Every document named is kept, as a file manager names several at once; the arguments after
// a print-to command's document stay its printer, driver and port.
TEST(CommandLineTest, EveryDocumentNamedIsKept) {
  const CCommandLineInfoEx open = Parse({"a.fgx", "b c.fgx", "-ma", "d.fgx"});
  EXPECT_EQ(open.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(open.m_strFileName, QStringLiteral("a.fgx"));
  EXPECT_EQ(open.m_moreFileNames, (QStringList{QStringLiteral("b c.fgx"), QStringLiteral("d.fgx")}));
  const CCommandLineInfoEx printTo = Parse({"-pt", "a.fgx", "printer", "driver", "port"});
  EXPECT_EQ(printTo.m_strPortName, QStringLiteral("port"));
  EXPECT_TRUE(printTo.m_moreFileNames.isEmpty());
}

TEST(CommandLineTest, EmbeddingAndAutomationAskForNoSplash) {
  for (const char* flag : {"-Embedding", "--automation"}) {
    const CCommandLineInfoEx info = Parse({flag});
    EXPECT_TRUE(info.m_bRunEmbedded || info.m_bRunAutomated) << flag;
    EXPECT_FALSE(info.m_bShowSplash) << flag;
  }
}

TEST(CommandLineTest, ReportArgumentsAreTheFirstArgumentOrALoneHelp) {
  const struct {
    std::vector<const char*> argv;
    bool report;
  } cases[] = {
      {{"drafton", "report=export", "outDir=/x", "/docs"}, true},
      {{"drafton", "report="}, true},
      {{"drafton", "help"}, true},
      {{"drafton", "helpful"}, true},  // begins with "help"
      {{"drafton", "help", "more"}, false},
      {{"drafton", "a.fgx", "report=export"}, false},
      {{"drafton", "-report=export"}, false},  // the shell takes off the dashes first
      {{"drafton"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DEBUG_Report_IsReportArgument(static_cast<int32_t>(c.argv.size()), c.argv.data()), c.report)
        << c.argv.back();
  }
}

}  // namespace
