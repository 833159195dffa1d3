// File services on POSIX.
//
// Paths arrive as UTF-16 and reach the system as UTF-8; a path that has no UTF-8 form is an
// invalid name (29). A file without any write bit counts as read-only for everyone, the
// superuser included, so that a read-only document behaves the same whoever runs the
// program. A safe save never exposes a half-written target: the new content goes to a
// private temporary file beside the target, which is flushed and then renamed over it.
#include "porvane/os/os_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "porvane/debug/porv_assert.h"

namespace {

constexpr int32_t kErrAccess = 19, kErrNotFound = 21, kErrEndOfFile = 22, kErrBadFile = 23, kErrDiskFull = 24,
                  kErrTooMany = 25, kErrExists = 26, kErrInvalid = 27, kErrOther = 28, kErrBadName = 29;

// The UTF-8 form of a terminated UTF-16 path; false when it has none (an unpaired surrogate).
bool PathToUTF8(const char16_t* path, std::string* out) {
  if (!path) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8(nullptr, 0, &length, reinterpret_cast<const UChar*>(path), -1, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  out->assign(static_cast<size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out->data(), length, nullptr, reinterpret_cast<const UChar*>(path), -1, &status);
  return U_SUCCESS(status);
}

// Errors of services that take a path report an invalid argument as an invalid name.
int32_t PathError(int errnum) {
  const int32_t code = ErrNoToFgxErr(errnum);
  return code == kErrInvalid ? kErrBadName : code;
}

bool HasNoWriteBits(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// 19 when an existing file may not be written (no write bits, or refused by the system),
// 0 when it may or does not exist.
int32_t CheckWritable(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  if (S_ISREG(info.st_mode) && HasNoWriteBits(info)) return kErrAccess;
  if (access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) return kErrAccess;
  return 0;
}

// An existing target is replaced where it really lives, so that a link keeps pointing at it.
std::string ResolveTarget(const std::string& target) {
  char resolved[PATH_MAX];
  if (realpath(target.c_str(), resolved)) return resolved;
  return target;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a folder (EINVAL); the rename is still in place.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return synced;
}

}  // namespace

int32_t ErrNoToFgxErr(int errnum) {
  switch (errnum) {
    case ENOENT:
    case ENOTDIR: return kErrNotFound;
    case EBADF: return kErrBadFile;
    case EACCES:
    case EROFS:
    case EPERM:
    case EISDIR: return kErrAccess;
    case EEXIST: return kErrExists;
    case EINVAL: return kErrInvalid;
    case EMFILE:
    case ENFILE: return kErrTooMany;
    case ENOSPC: return kErrDiskFull;
    case ENAMETOOLONG:
    case EILSEQ: return kErrBadName;
    default:
      Porvane_Assert(0, 1, "ErrnoToFgxErr found an unknown error");
      return kErrOther;
  }
}

int32_t OS_FileOpenForRead(const char16_t* path, std::FILE** file) {
  *file = nullptr;
  std::string name;
  if (!PathToUTF8(path, &name)) return kErrBadName;
  errno = 0;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return PathError(errno);
  struct stat info;
  if (fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) {  // a folder opens, but is no file
    std::fclose(f);
    return kErrAccess;
  }
  *file = f;
  return 0;
}

int32_t OS_FileCreate(const char16_t* path, std::FILE** file) {
  *file = nullptr;
  std::string name;
  if (!PathToUTF8(path, &name)) return kErrBadName;
  if (const int32_t refused = CheckWritable(name)) return refused;
  errno = 0;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return PathError(errno);
  *file = f;
  return 0;
}

int32_t OS_FileCreateTemp(std::FILE** file) {
  errno = 0;
  *file = std::tmpfile();
  return *file ? 0 : ErrNoToFgxErr(errno);
}

int32_t OS_FileDelete(const char16_t* path) {
  std::string name;
  if (!PathToUTF8(path, &name)) return kErrBadName;
  struct stat info;
  if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && HasNoWriteBits(info)) return kErrAccess;
  errno = 0;
  if (unlink(name.c_str()) != 0) return PathError(errno);
  return 0;
}

int32_t OS_FileClose(std::FILE* file) {
  errno = 0;
  if (file == stdout) return std::fflush(file) == 0 ? 0 : ErrNoToFgxErr(errno);
  return std::fclose(file) == 0 ? 0 : ErrNoToFgxErr(errno);
}

int32_t OS_FileRead(std::FILE* file, void* buffer, uint32_t count) {
  if (count == 0) return 0;
  errno = 0;
  if (std::fread(buffer, 1, count, file) == count) return 0;
  if (std::feof(file)) return kErrEndOfFile;
  return ErrNoToFgxErr(errno);
}

int32_t OS_FileWrite(std::FILE* file, const void* buffer, uint32_t count) {
  if (count == 0) return 0;
  errno = 0;
  if (std::fwrite(buffer, 1, count, file) == count) return 0;
  return ErrNoToFgxErr(errno);
}

int32_t OS_FileSeek(std::FILE* file, int32_t offset, int32_t mode) {
  const int origin = mode == 0 ? SEEK_SET : mode == 1 ? SEEK_CUR : SEEK_END;
  errno = 0;
  return std::fseek(file, offset, origin) == 0 ? 0 : ErrNoToFgxErr(errno);
}

int32_t OS_FileGetPosition(std::FILE* file, uint32_t* position) {
  errno = 0;
  const long at = std::ftell(file);
  if (at == -1 && errno != 0) return ErrNoToFgxErr(errno);
  *position = static_cast<uint32_t>(at);
  return 0;
}

int32_t OS_FileGetLength(std::FILE* file, uint32_t* length) {
  uint32_t saved = 0, end = 0;
  if (const int32_t code = OS_FileGetPosition(file, &saved)) return code;
  if (const int32_t code = OS_FileSeek(file, 0, 2)) return code;
  if (const int32_t code = OS_FileGetPosition(file, &end)) return code;
  if (const int32_t code = OS_FileSeek(file, static_cast<int32_t>(saved), 0)) return code;
  *length = end;
  return 0;
}

int32_t OS_GetTemporaryReplacementFile(const char16_t* target, char16_t* temporaryPath, std::FILE** file) {
  *file = nullptr;
  temporaryPath[0] = 0;
  std::string name;
  if (!PathToUTF8(target, &name)) return kErrBadName;
  const std::string resolved = ResolveTarget(name);
  if (const int32_t refused = CheckWritable(resolved)) return refused;
  // A name the file system refuses is told apart before anything is made.
  struct stat info;
  if (stat(resolved.c_str(), &info) != 0 && (errno == ENAMETOOLONG || errno == EILSEQ)) return kErrBadName;
  // A folder without write bits is as read-only as a file without them, whoever asks.
  const std::string folder = FolderOf(resolved);
  if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && HasNoWriteBits(info)) return kErrAccess;

  std::string pattern = folder + "/tmpXXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    // The user's trouble (a folder gone or not theirs), which the caller tells them in a
    // message: logged, never shown as an internal error.
    Porvane_Assert(0, 0, "OS_GetTemporaryReplacementFile failed.");
    return kErrAccess;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(temporaryPath), kOSMaxPath, &units, pattern.c_str(), -1, &status);
  std::FILE* f = nullptr;
  if (U_SUCCESS(status) && units < kOSMaxPath) f = fdopen(fd, "wb");
  if (!f) {
    const int32_t code = U_SUCCESS(status) && units < kOSMaxPath ? ErrNoToFgxErr(errno) : kErrBadName;
    close(fd);
    unlink(pattern.c_str());
    temporaryPath[0] = 0;
    return code;
  }
  temporaryPath[units] = 0;
  *file = f;
  return 0;
}

int32_t OS_ReplaceFileWithTemporary(const char16_t* target, const char16_t* temporaryPath) {
  std::string name, temporary;
  if (!PathToUTF8(target, &name) || !PathToUTF8(temporaryPath, &temporary)) return kErrAccess;
  const std::string resolved = ResolveTarget(name);

  mode_t mode = NewFileMode();
  struct stat info;
  if (stat(resolved.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || CheckWritable(resolved)) return kErrAccess;
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    return kErrAccess;
  }

  const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kErrAccess;
  const bool ready = fsync(fd) == 0 && fchmod(fd, mode) == 0;
  if (close(fd) != 0 || !ready) return kErrAccess;
  if (rename(temporary.c_str(), resolved.c_str()) != 0) return kErrAccess;
  return SyncFolder(FolderOf(resolved)) ? 0 : kErrAccess;
}
