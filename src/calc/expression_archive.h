// The archive of expression objects: the measurement's archive (text and measurement parts),
// then, aligned to 4 bytes, the expression part.
//
// Expression part (little-endian; the internal form is byte for byte the current external
// form): a partition of tag 2311, its total size (12 + 48 + 2 x tokens), its fixed size 48,
// then the token count, the expression type, the animation flags and the stored flags
// (16 bits each), the keyboard increment, the lower and upper bounds, the rate and the time
// interval (doubles), and the typed tokens. The oldest form (version 1) holds only the
// type, the count and the tokens.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"

constexpr int32_t kExpressionArchiveTag = 2311;

// Sizes or converts an expression object between its live object (or creation record),
// internal and external forms. 0, or a result code: 4 newer data, 12 an unknown expression
// type, 37 damaged, 100 memory, or the measurement part's.
int32_t ExpressionKind_NGArchive(ArchiveRequest* request, GObj gobj);
