/*
 * Turns the program's arguments into a shell command, document and printer names, start flags and
 * a table of switches. The loop at the end strips the dashes and passes each argument on through a
 * virtual call, so the extended parser can record switches and take their values before the base
 * parser sees the rest. Arguments must arrive in order, because a switch claims the one after it
 * and the last one settles the command.
 */
#include "shell/app/command_line.h"

void CCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast) {
  if (isFlag)
    ParseParamFlag(param);
  else
    ParseParamNotFlag(param);
  ParseLast(isLast);
}

void CCommandLineInfo::ParseParamFlag(const QString& flag) {
  const auto is = [&](const char* name) { return flag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (flag == QLatin1String("pt"))
    m_nShellCommand = FilePrintTo;
  else if (flag == QLatin1String("p"))
    m_nShellCommand = FilePrint;
  else if (is("Register") || is("Regserver"))
    m_nShellCommand = AppRegister;
  else if (is("Unregister") || is("Unregserver"))
    m_nShellCommand = AppUnregister;
  else if (flag == QLatin1String("dde"))
    m_nShellCommand = FileDDE;
  else if (is("Embedding")) {
    m_bRunEmbedded = true;
    m_bShowSplash = false;
  } else if (is("Automation")) {
    m_bRunAutomated = true;
    m_bShowSplash = false;
  }
}

// Names fill the first empty slot, so after "pt" the order is file, printer, driver, port, and a
// fifth name is dropped.
void CCommandLineInfo::ParseParamNotFlag(const QString& param) {
  if (m_strFileName.isEmpty())
    m_strFileName = param;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty())
    m_strPrinterName = param;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.isEmpty())
    m_strDriverName = param;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.isEmpty())
    m_strPortName = param;
  else if (m_nShellCommand != FilePrintTo)
    m_moreFileNames << param;
}

void CCommandLineInfo::ParseLast(bool isLast) {
  if (!isLast) return;
  // This waits for the last argument because a later switch may still choose another command:
  // "a.fgx -p" stays FilePrint, while "a.fgx" alone becomes FileOpen.
  if (m_nShellCommand == FileNew && !m_strFileName.isEmpty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

void CCommandLineInfoEx::ParseParam(const QString& param, bool isFlag, bool isLast) {
  if (isFlag) {
    m_switches.insert(param, QStringLiteral("TRUE"));
    m_pendingSwitch = param;
    CCommandLineInfo::ParseParam(param, true, isLast);
    return;
  }
  if (!m_pendingSwitch.isEmpty()) {
    // The value replaces "TRUE" even for a switch that consumes nothing: "-ma a.fgx" stores a.fgx
    // under "ma" and still names it as the document.
    m_switches.insert(m_pendingSwitch, param);
    const bool consumed = IsValueSwitch(m_pendingSwitch);
    m_pendingSwitch.clear();
    if (consumed) {
      // The base parser is skipped here, so the closing step must run by itself; otherwise "a.fgx
      // -t dir" would stay FileNew.
      ParseLast(isLast);
      return;
    }
  }
  CCommandLineInfo::ParseParam(param, false, isLast);
}

bool CCommandLineInfoEx::HasSwitch(const QString& name) const { return m_switches.contains(name); }

bool CCommandLineInfoEx::GetSwitchValue(const QString& name, QString* value) const {
  const auto found = m_switches.constFind(name);
  if (found == m_switches.constEnd()) return false;
  if (value) *value = found.value();
  return true;
}

bool CCommandLineInfoEx::IsValueSwitch(const QString& name) {
  return name == QLatin1String("t") || name == QLatin1String("pref") || name == QLatin1String("f") ||
         name == QLatin1String("meta");
}

void Win_ParseCommandLine(const QStringList& arguments, CCommandLineInfo* info) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    const bool isLast = i == arguments.size() - 1;
    // "-pref" and "--pref" both arrive as "pref". An argument such as "-x" after a value switch
    // starts a new switch and leaves the earlier one at "TRUE".
    const int dashes = argument.startsWith(QLatin1String("--")) ? 2 : argument.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (dashes && argument.size() > dashes)
      info->ParseParam(argument.mid(dashes), true, isLast);
    else
      info->ParseParam(argument, false, isLast);  // "-" and "--" alone name files
  }
}
