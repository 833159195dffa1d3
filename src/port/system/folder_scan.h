// A folder tree walked one entry at a time, for the jobs that must not hold the user
// interface (the tool folder's loader) and in one call for reports. The scan keeps a stack
// of levels, one per folder being listed; links are followed, and a folder already on the
// stack (a link to an ancestor) is not entered again, so a walk always ends.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Attributes handed to the file procedure.
constexpr uint32_t kFileAttr_ReadOnly = 0x1;
constexpr uint32_t kFileAttr_Hidden = 0x2;
constexpr uint32_t kFileAttr_Directory = 0x10;
constexpr uint32_t kFileAttr_Normal = 0x80;

// The longest path a scan hands on, in UTF-16 code units; longer ones are passed over.
constexpr qsizetype kFolderScanMaxPath = 4095;

// (full path, file name, attributes, user data) → nonzero to go on with the current folder.
using Win_FolderScanFileProc = int32_t (*)(const QString& fullPath, const QString& fileName, uint32_t attributes,
                                           void* userData);
using Win_FolderScanDoneProc = void (*)(void* doneData);

struct Win_FolderScanLevel {
  QString folder;     // with its links resolved, ending in "/"
  bool listed = false;
  QStringList entries;
  qsizetype next = 0;
};

struct Win_FolderScan {
  Win_FolderScanFileProc fileProc = nullptr;
  void* userData = nullptr;
  Win_FolderScanDoneProc doneProc = nullptr;
  void* doneData = nullptr;
  int32_t maxDepth = 0;
  bool active = false;  // between Begin and the step that finishes
  std::vector<Win_FolderScanLevel> levels;
};

// Sets the scan up with room for maxDepth + 1 levels; false when maxDepth is negative.
bool Win_FolderScan_Begin(Win_FolderScanFileProc fileProc, void* userData, Win_FolderScanDoneProc doneProc,
                          void* doneData, Win_FolderScan* scan, int32_t maxDepth);
// Pushes the folder (its links resolved) as the next level; false when it is no folder, the
// stack is full, or the same folder is on it already.
bool Win_FolderScan_AddFolder(Win_FolderScan* scan, const QString& path);
// One step: the next entry of the top level (a folder is pushed, a file goes to the file
// procedure), or the end of a level. False once the scan has finished: its levels are
// gone and the completion procedure has been called.
bool Win_FolderScan_Next(Win_FolderScan* scan);
// Ends a scan that has not finished, without calling its completion procedure.
void Win_FolderScan_Close(Win_FolderScan* scan);
// A whole scan of the folder in one call.
void Win_ScanFolder(Win_FolderScanFileProc fileProc, void* userData, const QString& path, int32_t maxDepth);

// The path with every link on the way resolved (the path itself when it has none); false
// when a part of it does not exist.
bool Win_ResolvePathShortcuts(const QString& path, QString* resolved);
// The target of a link; false when the path is no link or its target does not exist.
bool Win_ResolveShortcutFile(const QString& path, QString* target);
