#include "shell/splash_window.h"

namespace {
bool gSplashEnabled = true;  // read by the splash window once it is built
bool gSplashHotSpotClicked = false;
}  // namespace

void OS_Splash_Enable(bool enabled) { gSplashEnabled = enabled; }

void OS_Splash_Show(QWidget*, int) {}

bool OS_Splash_PreTranslateMessage(QObject*, QEvent*) { return false; }

bool OS_Splash_TakeHotSpotClick() {
  const bool clicked = gSplashHotSpotClicked;
  gSplashHotSpotClicked = false;
  return clicked;
}
