// Linked into the programs that drive the whole program under a real X server: there an
// assertion line in the program log that a test did not take fails the test, as an
// internal-error box does.
#include "support/test_reports.h"

namespace {
[[maybe_unused]] const bool gWatching = (gTestReportsWatchLog = true);
}  // namespace
