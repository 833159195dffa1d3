// The handle of one sketch object. The record behind it (a header common to all kinds,
// then the kind's data) is reached through the memory manager; until the record is
// defined, code that only passes objects around needs nothing more than the handle.
#pragma once

#include "porvane/memory/gmem.h"

// A GObj is the MemRef of an object: 4 bytes, so a web-thread cell can hold one.
using GObj = MemRef;
