// A small enhanced metafile for the picture tests: 20 x 10 pixels (millimetres at 320 x 240,
// a frame in hundredths of them) whose only drawing is a black rectangle over (5, 2)-(15, 8).
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> TestSmallMetafile();
