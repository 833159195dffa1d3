// Documents that come with the program: the Example Tools collection (document 0) and a slot
// for the web page template (document 1), named in string table 28 so that each can be
// localised: row 2k names document k's support file, row 2k + 1 the name it is copied under.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr int32_t kBuiltInDocument_ExampleTools = 0;
constexpr int32_t kBuiltInDocument_WebTemplate = 1;

// The document's bytes followed by a zero byte (*size without it), or none when it has no
// support file or the file cannot be read or is empty.
MemRef BuiltInDocument_Read(int32_t document, uint32_t* size);
// Copies the document into the folder: 0, 21 (no path), 440 (missing source or folder) or 441.
int32_t BuiltInDocument_CopyTo(int32_t document, const char16_t* folder);
