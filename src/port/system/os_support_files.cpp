// Support files live beside the program, or in ../share/drafton/ of an installed program.
// A support-file name is a plain file name: one that names a folder or leaves the support
// folder is refused, so a string table cannot point the copy anywhere else.
#include "porvane/os/os_support_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include "port/system/support_files.h"

namespace {

// Kept inside a function, so the string is built on first use and a setter called during static
// start-up still finds it ready. While it is empty, SupportFolders goes by the program's own
// place.
std::string& SupportFolderOverride() {
  static std::string folder;
  return folder;
}

// Both separators are refused on every system, so "a/b" and "a\b" fail alike. Dots are refused
// only as the whole name: "a..b" passes.
bool IsPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QStringLiteral(".") &&
         name != QStringLiteral("..");
}

// The order is the search order, and the first folder holding the file wins. An override replaces
// the program's folders instead of going before them, so a file absent from it is not looked up
// beside the program.
QStringList SupportFolders() {
  if (!SupportFolderOverride().empty()) return {QString::fromStdString(SupportFolderOverride())};
  QStringList folders;
  // Qt knows the program's folder only once the application object exists. Before that the list
  // stays empty and no support file is found.
  if (QCoreApplication::instance()) {
    const QString program = QCoreApplication::applicationDirPath();
    folders << program << QDir(program).filePath(QStringLiteral("../share/drafton"));
  }
  return folders;
}

// The existing support file of the name, or empty.
QString FindSupportFile(const QString& name) {
  if (!IsPlainName(name)) return {};
  for (const QString& folder : SupportFolders()) {
    const QFileInfo info(QDir(folder).filePath(name));
    // A folder that bears the name does not count, and the search goes on to the next place.
    if (info.isFile()) return info.absoluteFilePath();
  }
  return {};
}

}  // namespace

void Port_SetSupportFolder(const std::string& folder) { SupportFolderOverride() = folder; }

// The block is one byte longer than the file and asked for cleared, so text in it ends with a
// zero: a file of 10 bytes gives 11, while size says 10. An empty file gives the same null result
// as a missing one, with size 0.
MemRef OS_ReadSupportFile(const char16_t* name, uint32_t* size) {
  if (size) *size = 0;
  if (!name) return kNullMemRef;
  const QString path = FindSupportFile(QString::fromUtf16(name));
  if (path.isEmpty()) return kNullMemRef;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return kNullMemRef;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return kNullMemRef;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(bytes.size()) + 1, kGMemFlag_Clear, "OS_ReadSupportFile", 0);
  if (!block) return kNullMemRef;
  std::copy(bytes.begin(), bytes.end(), GMem_Ptr<char>(block));
  if (size) *size = static_cast<uint32_t>(bytes.size());
  return block;
}

int32_t OS_CopySupportFile(const char16_t* name, const char16_t* folder, const char16_t* destinationName) {
  if (!name || !folder || !destinationName) return kSupportErr_NoPath;
  const QString source = QString::fromUtf16(name);
  const QString target = QString::fromUtf16(destinationName);
  if (!IsPlainName(source) || !IsPlainName(target)) return kSupportErr_NoPath;
  const QString from = FindSupportFile(source);
  const QDir destination(QString::fromUtf16(folder));
  if (from.isEmpty() || !destination.exists()) return kSupportErr_NotFound;
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return kSupportErr_Failed;
  // The copy replaces an older file of the name whole, or leaves it as it was.
  QSaveFile out(destination.filePath(target));
  if (!out.open(QIODevice::WriteOnly)) return kSupportErr_Failed;
  const QByteArray bytes = in.readAll();
  // A short write returns before the commit, and QSaveFile then drops what it wrote.
  if (out.write(bytes) != bytes.size() || !out.commit()) return kSupportErr_Failed;
  return 0;
}

// The capacity counts UTF-16 units with the closing zero: a path of 259 units needs 260. A longer
// one is refused, never cut, and path is left as an empty string.
bool OS_GetSupportFilePath(char16_t* path, const char16_t* name, int32_t capacity) {
  if (!path || !name || capacity <= 0) return false;
  path[0] = 0;
  const QString file = QString::fromUtf16(name);
  if (!IsPlainName(file)) return false;
  QString found = FindSupportFile(file);
  // True does not mean that the file exists: a missing one gets the path it would have in the
  // first folder.
  if (found.isEmpty()) {
    const QStringList folders = SupportFolders();
    if (folders.isEmpty()) return false;
    found = QDir(folders.first()).absoluteFilePath(file);
  }
  const std::u16string units = found.toStdU16String();
  if (units.size() + 1 > static_cast<size_t>(capacity)) return false;
  std::copy(units.c_str(), units.c_str() + units.size() + 1, path);
  return true;
}

bool OS_GetSecondSplashPath(char16_t* path, int32_t capacity) {
  return OS_GetSupportFilePath(path, u"SecondSplash.png", capacity);
}
