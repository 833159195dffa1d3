// File services: binary files as buffered C streams, a temporary file, and the two halves
// of the safe save. Paths are UTF-16; every service returns 0 or one of the core's file
// error codes (19 access denied or read-only, 21 no such file, 22 end of file, 23 bad file,
// 24 disk full, 25 too many open files, 26 exists, 27 invalid argument, 28 other, 29 invalid
// name or a path that cannot be converted).
#pragma once

#include <cstdint>
#include <cstdio>

// Capacity, in UTF-16 units with the terminator, of the temporary path of a safe save.
constexpr int32_t kOSMaxPath = 260;

// The core's code for a C library error number; unknown numbers warn and give 28.
int32_t ErrNoToFgxErr(int errnum);

// Opens an existing file for binary reading (a missing file gives 21).
int32_t OS_FileOpenForRead(const char16_t* path, std::FILE** file);
// Creates or truncates the file for binary writing. A file without write bits is refused
// with 19, also for the superuser.
int32_t OS_FileCreate(const char16_t* path, std::FILE** file);
// An anonymous temporary file for reading and writing, removed when closed.
int32_t OS_FileCreateTemp(std::FILE** file);
// Removes the file; a file without write bits is refused with 19.
int32_t OS_FileDelete(const char16_t* path);
// Closes the file (the process's standard output is flushed, never closed).
int32_t OS_FileClose(std::FILE* file);
// Reads exactly count bytes: 0, or 22 when the file ended first (the bytes before the end
// are in the buffer), or the mapped error.
int32_t OS_FileRead(std::FILE* file, void* buffer, uint32_t count);
// Writes exactly count bytes: 0 or the mapped error (24 when the disk is full).
int32_t OS_FileWrite(std::FILE* file, const void* buffer, uint32_t count);
// Positions the file: mode 0 from the start, 1 from the current position, 2 from the end.
int32_t OS_FileSeek(std::FILE* file, int32_t offset, int32_t mode);
int32_t OS_FileGetPosition(std::FILE* file, uint32_t* position);
// The file's length; the position is unchanged afterwards. Written only on success.
int32_t OS_FileGetLength(std::FILE* file, uint32_t* length);

// First half of a safe save: refuses a target that may not be written, or one in a folder
// without write bits, with 19 and a name the file system refuses with 29, else
// creates a new private file with a unique "tmp" name in the (resolved) target's folder,
// copies its path (at most kOSMaxPath units with the terminator) and gives it open for
// binary writing. A folder where no such file can be made warns and gives 19.
int32_t OS_GetTemporaryReplacementFile(const char16_t* target, char16_t* temporaryPath, std::FILE** file);
// Second half: flushes the written temporary file to the disk, gives it the target's mode
// (a new target gets the usual mode for new files), renames it over the target in one
// step and flushes the folder. 19 when the target may not be replaced; the target is then
// unchanged and the temporary file stays.
int32_t OS_ReplaceFileWithTemporary(const char16_t* target, const char16_t* temporaryPath);
