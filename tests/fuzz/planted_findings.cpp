// A target with findings planted in it, for the check that the fuzz runner keeps what a
// target finds: an input "fatal" ends in a fatal assertion, an input "unknown" in a user
// error that the error table has no row for. Either must be saved as the finding's input.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/user_errors.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input == "fatal") Porvane_Assert(0, 2, "Planted_Finding() reached its planted fatal assertion.");
  if (input == "unknown") SoftError_ReportUserError(22, 0);
  return 0;
}
