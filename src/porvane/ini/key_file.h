// Key files: the plain "[Section]" and "key=value" text files that collection indexes and
// similar small settings files are written in.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

constexpr int32_t kKeyFile_Section = 0;
constexpr int32_t kKeyFile_Key = 1;

// One line for the reader's client: a section (name between the brackets, no value) or a
// key line (key and value). The texts are the reader's, valid only during the call. A
// non-zero result stops the reading and becomes its result.
using KeyFileProc = int32_t (*)(void* data, int32_t lineKind, const char16_t* name, const char16_t* value);

// Reads the stream line by line in the encoding (lines end with CR, LF or CR LF), as the
// collection-index line reader does: each line trimmed; "[name]" a section; a line with "="
// a key line, key and value trimmed, the value unquoted and unescaped with native line
// breaks; other lines ignored. 0 at the end of the stream; otherwise the procedure's first
// non-zero result, the stream's error or 100.
int32_t KeyFile_Read(StreamID stream, int32_t encoding, KeyFileProc proc, void* data);
