// Links: only web and mail addresses and existing help pages (or local pages) are handed to
// the system, so no document can make the program run anything. Help links ("help://")
// name pages of the help folder and may not leave it. A local file given by its absolute
// path opens only when nothing would run it.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "port/port_state.h"
#include "porvane/os/os_links.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr int32_t kDescriptionUnits = 256;

QString HelpFolder() {
  const std::string& chosen = Port_State().helpFolder;
  if (!chosen.empty()) return QString::fromStdString(chosen);
  const QString beside = QCoreApplication::applicationDirPath() + "/help";
  if (QFileInfo(beside).isDir()) return beside;
  return QCoreApplication::applicationDirPath() + "/../share/drafton/help";
}

// The local page a help or file link names, or empty when it names none or leaves the
// help folder. A local file given by its absolute path opens only when nothing would run it.
QString LocalPage(const QString& link) {
  if (link.startsWith("help://", Qt::CaseInsensitive)) {
    const QString relative = QUrl::fromPercentEncoding(link.mid(7).toUtf8());
    const QString folder = QDir(HelpFolder()).canonicalPath();
    const QString page = QFileInfo(folder + "/" + relative).canonicalFilePath();
    if (folder.isEmpty() || page.isEmpty() || !page.startsWith(folder + "/")) return {};
    return page;
  }
  if (link.startsWith("file://", Qt::CaseInsensitive)) return QFileInfo(QUrl(link).toLocalFile()).canonicalFilePath();
  return {};
}

// An absolute path to a file that nothing would run: a regular file without execute bits and
// no launcher.
bool IsInertLocalFile(const QString& link) {
  if (!link.startsWith(QLatin1Char('/'))) return false;
  const QFileInfo info(link);
  const QFileInfo real(info.canonicalFilePath());
  if (!real.isFile() || real.isExecutable()) return false;
  const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  return !(real.permissions() & exec) && real.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) != 0;
}

bool IsPage(const QString& path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  return info.isFile() && (suffix == "htm" || suffix == "html");
}

}  // namespace

int32_t OS_OpenLink(const char16_t* url, const char16_t*, int32_t) {
  const QString link = QString::fromUtf16(url).trimmed();
  const QString scheme = QUrl(link).scheme().toLower();
  QUrl target;
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    target = QUrl(link);
  } else if (IsInertLocalFile(link)) {
    // A file the program wrote itself, such as an exported web page, opens in its viewer.
    target = QUrl::fromLocalFile(QFileInfo(link).canonicalFilePath());
  } else {
    const QString page = LocalPage(link);
    if (page.isEmpty() || !IsPage(page)) return kLinkNotOpened;
    target = QUrl::fromLocalFile(page);
  }
  if (const Port_LinkHandler& handler = Port_State().link) return handler(target.toString().toStdU16String());
  return QDesktopServices::openUrl(target) ? 0 : kLinkNotOpened;
}

void OS_GetOSVersionDescription(char16_t* description) {
  const QString text = QSysInfo::prettyProductName() + " (" + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion() + ")";
  const std::u16string units = text.toStdU16String();
  UTF16char_strlcpy(description, units.c_str(), kDescriptionUnits);
}

int OS_Verify_HelpUrl(const char16_t* url) {
  const QString link = QString::fromUtf16(url);
  const QString page = LocalPage(link);
  if (!page.isEmpty() && QFileInfo(page).isFile()) return 1;
  // Reports write their text to standard output.
  std::printf("%s: *** INVALID FILE, NOT FOUND IN THE HELP SYSTEM ***\n", link.toUtf8().constData());
  return 0;
}

MemRef OS_GetHelpDir() {
  const QString folder = QDir(HelpFolder()).canonicalPath();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return kNullMemRef;
  const std::u16string url = (QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded) + "/").toStdU16String();
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>((url.size() + 1) * sizeof(char16_t)), 0, "OS_GetHelpDir", 0);
  if (!block) return kNullMemRef;
  std::copy(url.c_str(), url.c_str() + url.size() + 1, GMem_Ptr<char16_t>(block));
  return block;
}

// The browser window comes with the dialogs of the front end; until then a collection
// opens nothing.
int32_t OS_RDB_ShowBrowser(RDBCollection*) { return 105; }

int32_t URL_RemoveDotSegments(char16_t* address) {
  if (!address) return 0;
  std::u16string text(address);
  // The scheme and the slashes that follow it stay as they are ("file:///" separates nothing).
  size_t start = text.find(u':');
  start = start == std::u16string::npos ? 0 : start + 1;
  while (start < text.size() && text[start] == u'/') ++start;
  std::vector<std::u16string> segments;
  bool refused = false;
  size_t at = start;
  while (at <= text.size()) {
    size_t end = text.find(u'/', at);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string segment = text.substr(at, end - at);
    const bool last = end == text.size();
    if (segment == u".") {
      if (last) segments.emplace_back();  // "a/." ends in a folder: keep its slash
    } else if (segment == u"..") {
      if (segments.empty()) {
        refused = true;
        break;
      }
      segments.pop_back();
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    at = end + 1;
  }
  if (refused) return kLinkNotOpened;
  std::u16string out = text.substr(0, start);
  for (size_t i = 0; i < segments.size(); ++i) out += (i ? u"/" : u"") + segments[i];
  std::copy(out.begin(), out.end(), address);
  address[out.size()] = 0;  // never longer than the text it came from
  return 0;
}

bool Win_PathFromFileURL(const char16_t* address, char16_t* path, int32_t capacity) {
  if (!address || !path || capacity <= 0) return false;
  const QUrl url(QString::fromUtf16(address));
  if (!url.isValid() || !url.isLocalFile()) return false;
  const std::u16string local = url.toLocalFile().toStdU16String();
  if (local.empty() || local.size() + 1 > static_cast<size_t>(capacity)) return false;
  std::copy(local.begin(), local.end(), path);
  path[local.size()] = 0;
  return true;
}
