#include "books/reports.h"

#include <cstdint>

namespace {
bool gReportRunning = false;
int32_t gReportDocumentCount = 0;
}  // namespace

void DEBUG_Reports_Initialize() {
  gReportRunning = false;
  gReportDocumentCount = 0;
}

bool DEBUG_Reports_IsRunning() { return gReportRunning; }
