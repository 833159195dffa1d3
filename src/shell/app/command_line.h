// The command line. CCommandLineInfo is the framework's part: the shell command (new, open,
// print, register) and the start flags. CCommandLineInfoEx adds the program's own switches,
// each remembered by name, with the value that follows those that take one.
//
// Only "-" and "--" begin a switch, so "/home/u/a.fgx" is a document. Switch names are
// matched exactly, case included.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing };

  virtual ~CCommandLineInfo() = default;
  // One argument after the program's name: isFlag when it began a switch (passed without its
  // dashes), isLast for the last argument.
  virtual void ParseParam(const QString& param, bool isFlag, bool isLast);

  bool m_bShowSplash = true;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
  ShellCommand m_nShellCommand = FileNew;
  QString m_strFileName;
  // The documents named after the first, for an open command: each is opened as well.
  QStringList m_moreFileNames;
  QString m_strPrinterName;
  QString m_strDriverName;
  QString m_strPortName;

 protected:
  void ParseParamFlag(const QString& flag);
  void ParseParamNotFlag(const QString& param);
  void ParseLast(bool isLast);
};

class CCommandLineInfoEx : public CCommandLineInfo {
 public:
  void ParseParam(const QString& param, bool isFlag, bool isLast) override;
  bool HasSwitch(const QString& name) const;
  // The switch's value ("TRUE" for a switch without one); false when it was not given.
  bool GetSwitchValue(const QString& name, QString* value) const;
  // The switches that consume the argument after them.
  static bool IsValueSwitch(const QString& name);

 private:
  QHash<QString, QString> m_switches;
  QString m_pendingSwitch;
};

// Hands every argument after the program's name (arguments[0]) to the parser.
void Win_ParseCommandLine(const QStringList& arguments, CCommandLineInfo* info);
