// Links. The core resolves a link into an address and says what kind it is; this file opens
// it. Documents open in the program, collection indexes in the remote document browser, and
// everything else is handed to the system's opener under one rule: web and mail addresses,
// and local files that nothing would run (no execute bits, no launcher, no script). So no
// document can make the program run anything, and nothing is ever given arguments.
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "books/book.h"
#include "books/file_util.h"
#include "books/rdb_collection.h"
#include "books/reports.h"
#include "port/dialogs/choose_folder.h"
#include "port/dialogs/core_dialogs.h"
#include "port/dialogs/folder_picker.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/system/port_state.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_links.h"
#include "porvane/stream.h"
#include "porvane/text/utf16char.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kDescriptionUnits = 256;
constexpr int32_t kCancelled = 105;
constexpr int32_t kNameUnits = 128;  // 127 characters and the terminator
constexpr int32_t kLinkTimeoutMs = 5000;
constexpr int32_t kNoMemory = 100;
// The largest bodies a link fetches: an index is a short list, a document may hold pictures.
constexpr int64_t kIndexBytes = int64_t{1} << 20;
constexpr int64_t kDocumentBytes = int64_t{64} << 20;
// A name a server suggests is kept this short (in units), leaving room for a copy's suffix.
constexpr size_t kRemoteNameUnits = 96;
constexpr size_t kLongestKeptExtension = 8;
constexpr int32_t kPathUnits = 260;

QString HelpFolder() {
  const std::string& chosen = Port_State().helpFolder;
  if (!chosen.empty()) return QString::fromStdString(chosen);
  const QString beside = QCoreApplication::applicationDirPath() + "/help";
  if (QFileInfo(beside).isDir()) return beside;
  return QCoreApplication::applicationDirPath() + "/../share/drafton/help";
}

// A file whose name says something runs it, whatever its mode.
bool HasRunnableSuffix(const QString& suffix) {
  static const std::array<const char*, 22> kSuffixes = {
      "desktop", "sh",  "bash", "csh", "zsh", "ksh",     "fish", "py",  "pl",  "rb",  "php",
      "js",      "jar", "exe",  "com", "bat", "cmd",     "msi",  "ps1", "vbs", "run", "appimage"};
  return std::any_of(kSuffixes.begin(), kSuffixes.end(),
                     [&suffix](const char* s) { return suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; });
}

// The canonical path of a regular local file that nothing would run: no execute bit for
// anyone, no launcher or script by its name, and no "#!" line; empty for anything else.
QString InertLocalFile(const QString& path) {
  if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return {};
  const QString real = QFileInfo(path).canonicalFilePath();
  const QFileInfo info(real);
  if (real.isEmpty() || !info.isFile()) return {};
  const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther |
                                        QFileDevice::ExeUser;
  if ((info.permissions() & exec) || HasRunnableSuffix(info.suffix())) return {};
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) return {};
  if (file.peek(2) == "#!") return {};
  return real;
}

// What the system's opener may be given for an address, or an empty URL.
QUrl PermittedTarget(const QString& address) {
  if (address.isEmpty()) return {};
  if (address.startsWith(QLatin1Char('/'))) {
    const QString file = InertLocalFile(address);
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
  }
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.host().isEmpty() ? QUrl() : url;
  if (scheme == QLatin1String("mailto")) return url;
  if (scheme == QLatin1String("file") && url.isLocalFile() &&
      (url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
    const QString file = InertLocalFile(url.toLocalFile());
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
  }
  return {};
}

constexpr int kOpenerStartMs = 5000;
constexpr int kOpenerSettleMs = 1500;

// Hands the address to the desktop's opener, which starts whatever program takes it and
// ends; its exit status says whether anything could, so a started opener is not yet an
// opened link. An opener still running after a moment has handed the address over (some
// wait for the program they started): it is left to finish, and a failure it reports then
// is still shown. Without the opener the toolkit's own search for a browser is the last
// resort.
bool OpenWithDesktopOpener(const QUrl& target) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(target);
  auto process = std::make_unique<QProcess>(QCoreApplication::instance());
  process->setProgram(opener);
  process->setArguments({target.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(kOpenerStartMs)) return false;
  if (process->waitForFinished(kOpenerSettleMs))
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  QProcess* running = process.release();  // owned by the application until it ends
  QObject::connect(running, &QProcess::finished, running, [running](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) SoftError_ReportUserError(kLinkNotOpened, 0);
    running->deleteLater();
  });
  return true;
}

bool StartsWithIgnoringCase(const char16_t* text, const char* prefix) {
  for (; *prefix; ++prefix, ++text)
    if (!*text || UTF16char_tolower(*text) != static_cast<unsigned char>(*prefix)) return false;
  return true;
}

// A block of the memory manager that goes with its owner.
struct BlockHolder {
  explicit BlockHolder(MemRef b) : block(b) {}
  ~BlockHolder() {
    if (block) GMem_DisposeHandle(block);
  }
  BlockHolder(const BlockHolder&) = delete;
  BlockHolder& operator=(const BlockHolder&) = delete;
  const char16_t* Text() const { return block ? GMem_Ptr<const char16_t>(block) : nullptr; }
  MemRef block;
};

struct PorvFree {
  void operator()(char16_t* p) const { Porv_free(p); }
};

// A remote document or index: fetched into a memory stream while the program stays
// responsive (the user may cancel: 105), no larger than maxBytes.
int32_t Fetch(const char16_t* url, int64_t maxBytes, StreamID* stream) {
  return RDB_FetchURLToStreamBounded(url, 1, kLinkTimeoutMs, maxBytes, stream);
}

bool IsBidiControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A document name that a server suggested, made harmless: only its last path part, no
// control or direction-changing characters (which could make the title say something else),
// no leading or trailing blanks and dots, and no longer than kRemoteNameUnits (the stem is
// shortened, the extension kept, no surrogate pair cut). Empty when nothing is left.
std::u16string SanitizedRemoteName(std::u16string_view name) {
  if (const size_t slash = name.find_last_of(u"/\\"); slash != std::u16string_view::npos)
    name.remove_prefix(slash + 1);
  std::u16string kept;
  kept.reserve(name.size());
  for (const char16_t c : name)
    if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !IsBidiControl(c)) kept.push_back(c);
  const auto trimmed = [](char16_t c) { return c == u' ' || c == u'.'; };
  while (!kept.empty() && trimmed(kept.back())) kept.pop_back();
  size_t start = 0;
  while (start < kept.size() && trimmed(kept[start])) ++start;
  kept.erase(0, start);
  if (kept.size() <= kRemoteNameUnits) return kept;
  std::u16string extension;
  if (const size_t dot = kept.find_last_of(u'.');
      dot != std::u16string::npos && kept.size() - dot <= kLongestKeptExtension)
    extension = kept.substr(dot);
  size_t stem = kRemoteNameUnits - extension.size();
  if (stem > 0 && kept[stem - 1] >= 0xD800 && kept[stem - 1] <= 0xDBFF) --stem;  // a lone high surrogate
  return kept.substr(0, stem) + extension;
}

int32_t OpenDocumentLink(const char16_t* url, const char16_t* suggestedName) {
  Win_FrontEndApp* app = Win_GetFrontEndApp();
  char16_t path[kPathUnits];
  if (Win_PathFromFileURL(url, path, kPathUnits)) {
    if (!app) return kLinkNotOpened;
    // The application reports a document that does not open.
    return app->OpenDocumentFile(path) ? 0 : kCancelled;
  }
  StreamID stream = 0;
  if (const int32_t error = Fetch(url, kDocumentBytes, &stream)) return error;
  char16_t name[kNameUnits] = {};
  const std::u16string suggested = SanitizedRemoteName(suggestedName ? suggestedName : u"");
  if (!suggested.empty()) {
    UTF16char_strlcpy(name, suggested.c_str(), kNameUnits);
    if (!OS_DocumentNameIsFree(name)) File_GenerateUniqueCopyName(name, kNameUnits);
  } else {
    File_GenerateFileNameFromURL(url, name, kNameUnits);
  }
  if (!app) {
    StreamDispose(stream);
    return kLinkNotOpened;
  }
  return app->OpenDocumentFromLink(stream, name) ? 0 : kCancelled;
}

int32_t OpenIndexLink(const char16_t* url) {
  char16_t path[kPathUnits];
  const bool local = Win_PathFromFileURL(url, path, kPathUnits);
  StreamID stream = 0;
  int32_t error = local ? StreamOpenFile(path, &stream) : Fetch(url, kIndexBytes, &stream);
  if (error) return error;
  RDBCollection* collection = nullptr;
  error = RDB_ReadCollectionIndex(stream, url, &collection);
  if (!error) error = OS_RDB_ShowBrowser(collection);
  RDB_DisposeCollection(collection);
  StreamClose(stream, nullptr);
  if (!local) StreamDispose(stream);
  return error;
}

}  // namespace

int32_t OS_OpenLink(const char16_t* link, const char16_t* documentName, int32_t) {
  if (!link) return kLinkNotOpened;
  QString text = QString::fromUtf16(link).trimmed();
  // A plain local path (an exported page to preview) is the file address of that path.
  if (text.startsWith(QLatin1Char('/'))) text = QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded);
  const std::u16string address = text.toStdU16String();
  const BlockHolder documentFolder(OS_Book_GetPath(gBook, 1));
  const BlockHolder programFolder(OS_Book_GetPath(nullptr, 1));
  int32_t kind = 0, error = 0;
  const std::unique_ptr<char16_t, PorvFree> url(
      RDB_ResolveLinkToURL(documentFolder.Text(), programFolder.Text(), address.c_str(), &kind, &error));
  if (!url) return error ? error : kLinkNotOpened;
  if (kind == kLinkKind_Document) return OpenDocumentLink(url.get(), documentName);
  if (kind == kLinkKind_Index) return OpenIndexLink(url.get());
  return OS_OpenHelpOrFileURL(url.get()) ? 0 : kLinkNotOpened;
}

bool OS_OpenHelpOrFileURL(const char16_t* address) {
  if (!address || StartsWithIgnoringCase(address, "ms-its:")) return false;
  std::u16string cleaned(address);
  if (StartsWithIgnoringCase(address, "file://") && URL_RemoveDotSegments(cleaned.data())) return false;
  return Win_RunProgramModal(cleaned.c_str(), nullptr);
}

bool Win_RunProgram(const char16_t* program, const char16_t* arguments) {
  if (!program || (arguments && *arguments)) return false;
  const QUrl target = PermittedTarget(QString::fromUtf16(program).trimmed());
  if (target.isEmpty()) return false;
  if (const Port_LinkHandler& handler = Port_State().link) return handler(target.toString().toStdU16String()) == 0;
  return OpenWithDesktopOpener(target);
}

bool Win_RunProgramModal(const char16_t* program, const char16_t* arguments) {
  QWidget* main = Win_GetMainWindow();
  const bool enabled = main && main->isEnabled();
  // Disabling the window takes the keyboard focus from the front document's view; when the
  // window comes back the focus (and with it the front document window) would go wherever the
  // window system puts it. The document in front stays in front.
  QMdiArea* area = main ? main->findChild<QMdiArea*>() : nullptr;
  const QPointer<QMdiSubWindow> front = area ? area->currentSubWindow() : nullptr;
  const QPointer<QWidget> focus = QApplication::focusWidget();
  if (main) main->setEnabled(false);
  const bool ran = Win_RunProgram(program, arguments);
  if (main) main->setEnabled(enabled);
  if (main && enabled) {
    if (area && front && area->currentSubWindow() != front) area->setActiveSubWindow(front);
    if (focus && focus->isEnabled() && focus->isVisible() && QApplication::focusWidget() != focus)
      focus->setFocus(Qt::OtherFocusReason);
  }
  return ran;
}

MemRef OS_Book_GetPath(const Book* book, int32_t folderOnly) {
  QString path;
  if (book) {
    if (const auto* document = static_cast<const Win_FrontEndDocument*>(book->document))
      path = QString::fromStdU16String(document->GetPath());
  } else if (QCoreApplication::instance()) {
    path = QCoreApplication::applicationFilePath();
  }
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (folderOnly) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    path = slash < 0 ? QString() : path.left(slash + 1);
  }
  if (path.isEmpty()) return kNullMemRef;
  const std::u16string units = path.toStdU16String();
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>((units.size() + 1) * sizeof(char16_t)), 0, "OS_Book_GetPath", 0);
  if (!block) return kNullMemRef;
  std::copy(units.c_str(), units.c_str() + units.size() + 1, GMem_Ptr<char16_t>(block));
  return block;
}

bool OS_ChooseFolder(const char16_t* title, QWidget*, char16_t* path) {
  if (!path) return false;
  FolderPickerRecord record{};
  record.title = title;
  if (!FolderPicker_Run(&record) || !record.path[0]) return false;
  QString chosen = QString::fromUtf8(record.path);
  if (!chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
  const std::u16string units = chosen.toStdU16String();
  if (units.size() + 1 > static_cast<size_t>(kPathUnits)) return false;
  std::copy(units.c_str(), units.c_str() + units.size() + 1, path);
  return true;
}

void OS_GetOSVersionDescription(char16_t* description) {
  const QString text = QSysInfo::prettyProductName() + " (" + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion() + ")";
  const std::u16string units = text.toStdU16String();
  UTF16char_strlcpy(description, units.c_str(), kDescriptionUnits);
}

int OS_Verify_HelpUrl(const char16_t* url) {
  const QString link = QString::fromUtf16(url ? url : u"");
  int32_t kind = 0, error = 0;
  const std::unique_ptr<char16_t, PorvFree> full(RDB_ResolveLinkToURL(nullptr, nullptr, url ? url : u"", &kind, &error));
  // A help address that does not even resolve is as invalid as one whose file is missing;
  // the report names it and goes on.
  bool valid = false;
  if (full) {
    const QUrl address(QString::fromUtf16(full.get()));
    const QFileInfo file(address.isLocalFile() ? address.toLocalFile() : QString());
    valid = file.isFile();
  }
  std::string line = link.toUtf8().toStdString();
  if (!valid) line += ": *** INVALID FILE, NOT FOUND IN THE HELP SYSTEM ***";
  line += "\n";
  DEBUG_Report_Output(line.c_str());
  return valid ? 1 : 0;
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

int32_t OS_RDB_ShowBrowser(RDBCollection* collection) {
  if (!collection) return kCancelled;
  // The browser outlives the caller's record (a browser already up keeps what it is given),
  // so it takes the contents over and leaves the record empty for the caller to dispose of.
  auto* taken = static_cast<RDBCollection*>(Porv_malloc(sizeof(RDBCollection), "RDBCollection"));
  if (!taken) return kNoMemory;
  *taken = std::exchange(*collection, RDBCollection{});
  const Win_CollectionBrowser& browser = Win_GetCollectionBrowser();
  if (!browser) {
    RDB_DisposeCollection(taken);
    return kCancelled;
  }
  return browser(taken);
}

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
