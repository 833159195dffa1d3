#include "support/archive_requests.h"

ArchiveRequest Test_ArchiveRequest(int32_t op, const ArchiveSpec& source, const ArchiveSpec& destination) {
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  request.advancePtrs = 0;
  request.iRequest = op;
  request.iSource = source;
  request.oDest = destination;
  return request;
}
