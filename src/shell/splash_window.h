// The splash window's services to the application. The window itself is not built yet:
// nothing is shown and nothing is eaten.
#pragma once

class QEvent;
class QObject;
class QWidget;

constexpr int kSplashMode_StartUp = 1;
constexpr int kSplashMode_About = 3;

// Whether a start-up splash may be shown (from the command line).
void OS_Splash_Enable(bool enabled);
// Shows the splash in the mode over the parent.
void OS_Splash_Show(QWidget* parent, int mode);
// The splash sees every event first; true when it ate it.
bool OS_Splash_PreTranslateMessage(QObject* watched, QEvent* event);
// Takes the flag set by a click in the splash's hot rectangle.
bool OS_Splash_TakeHotSpotClick();
