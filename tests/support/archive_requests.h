// A conversion request as the tests and fuzz targets put one together: initialised the
// way the archive code expects, pointers not advanced, source and destination given.
#pragma once

#include <cstdint>

#include "books/archive_request.h"

ArchiveRequest Test_ArchiveRequest(int32_t op, const ArchiveSpec& source = {}, const ArchiveSpec& destination = {});
