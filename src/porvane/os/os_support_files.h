// Support files: documents that come with the program, found beside it (or in its share
// folder), read whole or copied into a folder the user chose.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// Result codes of copying.
constexpr int32_t kSupportErr_NoPath = 21;     // the support file's path cannot be made
constexpr int32_t kSupportErr_NotFound = 440;  // the source or the destination folder does not exist
constexpr int32_t kSupportErr_Failed = 441;    // anything else

// The named support file's bytes followed by a zero byte (*size without it), or none when it
// is missing, unreadable or empty.
MemRef OS_ReadSupportFile(const char16_t* name, uint32_t* size);
// Copies the named support file into the folder under the destination name, replacing a file
// of that name: 0 or one of the codes above.
int32_t OS_CopySupportFile(const char16_t* name, const char16_t* folder, const char16_t* destinationName);
// The path of the named support file (the one found, else where it would be beside the
// program) in at most capacity units with the terminator; false when it does not fit, the
// name is no plain file name or the program's folder is unknown.
bool OS_GetSupportFilePath(char16_t* path, const char16_t* name, int32_t capacity);
// The support file path of "SecondSplash.png".
bool OS_GetSecondSplashPath(char16_t* path, int32_t capacity);
