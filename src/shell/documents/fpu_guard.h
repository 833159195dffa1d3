// FPUControlWordGuard: a scope that gives the floating-point state back after code that may
// change it (printer drivers, print dialogs): the saved state is restored with every
// exception masked.
#pragma once

#include <cfenv>

class FPUControlWordGuard {
 public:
  FPUControlWordGuard() { std::fegetenv(&saved_); }
  ~FPUControlWordGuard() {
    std::fesetenv(&saved_);
    fedisableexcept(FE_ALL_EXCEPT);
  }
  FPUControlWordGuard(const FPUControlWordGuard&) = delete;
  FPUControlWordGuard& operator=(const FPUControlWordGuard&) = delete;

 private:
  std::fenv_t saved_;
};
