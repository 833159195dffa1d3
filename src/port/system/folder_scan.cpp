// The folder scan. Each level lists its folder once, in name order, when it is first
// stepped; a folder's identity is its canonical path, which is what the stack compares, so
// a link back up the tree is refused however it is spelt.
#include "port/system/folder_scan.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Folders are compared as strings, so each needs the same ending. The root already ends in a slash
// and does not get a second.
QString WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

uint32_t AttributesOf(const QFileInfo& info) {
  uint32_t attributes = 0;
  if (info.isDir()) attributes |= kFileAttr_Directory;
  if (info.isHidden()) attributes |= kFileAttr_Hidden;
  if (!info.isWritable()) attributes |= kFileAttr_ReadOnly;
  // Normal stands alone and is given only when no other bit is set: a hidden, read-only file
  // yields 0x3, a plain writable one 0x80.
  return attributes ? attributes : kFileAttr_Normal;
}

// The scan is cleared and marked inactive before the completion procedure runs, so that procedure
// sees a finished scan and a second Finish would not call it again.
void Finish(Win_FolderScan* scan) {
  scan->levels.clear();
  const bool wasActive = scan->active;
  scan->active = false;
  if (wasActive && scan->doneProc) scan->doneProc(scan->doneData);
}

}  // namespace

bool Win_ResolveShortcutFile(const QString& path, QString* target) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return false;
  const QString resolved = info.canonicalFilePath();
  if (resolved.isEmpty()) return false;
  *target = resolved;
  return true;
}

bool Win_ResolvePathShortcuts(const QString& path, QString* resolved) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonical.isEmpty()) return false;
  *resolved = canonical;
  return true;
}

bool Win_FolderScan_Begin(Win_FolderScanFileProc fileProc, void* userData, Win_FolderScanDoneProc doneProc,
                          void* doneData, Win_FolderScan* scan, int32_t maxDepth) {
  // A scan still running in this struct is dropped without its completion procedure being called.
  Win_FolderScan_Close(scan);
  if (maxDepth < 0) return false;
  scan->fileProc = fileProc;
  scan->userData = userData;
  scan->doneProc = doneProc;
  scan->doneData = doneData;
  scan->maxDepth = maxDepth;
  // With the room reserved up front, pushes up to the depth limit do not move the levels already
  // on the stack.
  scan->levels.reserve(static_cast<size_t>(maxDepth) + 1);
  scan->active = true;
  return true;
}

bool Win_FolderScan_AddFolder(Win_FolderScan* scan, const QString& path) {
  // A maxDepth of 0 admits the starting folder alone; 2 admits it and two levels below.
  if (!scan->active || scan->levels.size() > static_cast<size_t>(scan->maxDepth)) return false;
  QString folder;
  if (!Win_ResolvePathShortcuts(path, &folder) || !QFileInfo(folder).isDir()) return false;
  folder = WithSlash(folder);
  if (folder.size() > kFolderScanMaxPath) return false;
  // Only the open levels are compared, so a folder reached through two sibling links is walked
  // twice, while a link to an ancestor is refused.
  for (const Win_FolderScanLevel& level : scan->levels)
    if (level.folder == folder) return false;
  scan->levels.push_back(Win_FolderScanLevel{folder, false, {}, 0});
  return true;
}

bool Win_FolderScan_Next(Win_FolderScan* scan) {
  if (!scan->active) return false;
  // Reached when no folder was accepted after Begin; the completion procedure still runs.
  if (scan->levels.empty()) {
    Finish(scan);
    return false;
  }
  Win_FolderScanLevel& level = scan->levels.back();
  if (!level.listed) {
    level.listed = true;
    // A folder that cannot be listed lists nothing, which ends its level below.
    level.entries = QDir(level.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                 QDir::Name);
  }
  bool levelEnds = level.next >= level.entries.size();
  if (!levelEnds) {
    // The position moves on before a subfolder is pushed, so this level later resumes after it.
    const QString name = level.entries.at(level.next++);
    const QString joined = level.folder + name;
    QString full;
    // The length is tested twice because resolving a link can lengthen the path. Broken links fail
    // to resolve and are passed over.
    if (joined.size() <= kFolderScanMaxPath && Win_ResolvePathShortcuts(joined, &full) && full.size() <= kFolderScanMaxPath) {
      const QFileInfo info(full);
      if (info.isDir()) {
        Win_FolderScan_AddFolder(scan, full);  // refused beyond the depth or when on the stack
      } else if (info.exists() && scan->fileProc && !scan->fileProc(full, name, AttributesOf(info), scan->userData)) {
        levelEnds = true;
      }
    }
  }
  if (levelEnds) {
    // A step that pushed a folder leaves levelEnds false, so the level popped is the one just
    // worked on.
    scan->levels.pop_back();
    if (scan->levels.empty()) {
      Finish(scan);
      return false;
    }
  }
  return true;
}

void Win_FolderScan_Close(Win_FolderScan* scan) {
  scan->levels.clear();
  scan->active = false;
}

void Win_ScanFolder(Win_FolderScanFileProc fileProc, void* userData, const QString& path, int32_t maxDepth) {
  Win_FolderScan scan;
  if (!Win_FolderScan_Begin(fileProc, userData, nullptr, nullptr, &scan, maxDepth)) return;
  // The result can be ignored: if the folder is refused, the first step finds no levels and
  // finishes.
  Win_FolderScan_AddFolder(&scan, path);
  while (Win_FolderScan_Next(&scan)) {
  }
}
