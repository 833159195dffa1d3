// What the document writer tells a kind's save hook about the object being written: the
// version of the file component the save writes (5 current, 4 and lower for the older
// formats) and the kind of writing (2 and more also write picture images).
#pragma once

#include <cstdint>

struct GObjArchiveInfo {
  int32_t componentVersion;
  int32_t writeKind;
};
