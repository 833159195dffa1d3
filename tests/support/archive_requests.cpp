/*
 * Hands its arguments unchanged to the archive code's own request builder.
 */
#include "support/archive_requests.h"

ArchiveRequest Test_ArchiveRequest(int32_t op, const ArchiveSpec& source, const ArchiveSpec& destination) {
  return ArchiveRequest_Make(op, source, destination);
}
