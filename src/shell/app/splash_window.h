// The splash window, which is also the about box: a frameless picture with per-pixel alpha
// into which the core's splash text is composited. At start-up it shows for at most 15
// seconds; as the about box its credits start scrolling after 6 seconds. Any key or mouse
// press in the application closes it.
#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "porvane/jobs.h"

class QEvent;
class QObject;

constexpr int kSplashMode_StartUp = 1;
constexpr int kSplashMode_About = 3;

// Whether a start-up splash may be shown (from the command line).
void OS_Splash_Enable(bool enabled);
// Shows the splash in the mode over the parent; nothing while the splash is disabled or one
// is up already.
void OS_Splash_Show(QWidget* parent, int mode);
// The splash sees every event of the application first; true when it ate it.
bool OS_Splash_PreTranslateMessage(QObject* watched, QEvent* event);
// Repaints the splash when there is one.
void OS_Splash_Redraw();
// Takes the flag set by a click in the start-up splash's hot rectangle.
bool OS_Splash_TakeHotSpotClick();
// Takes the flag and, when it was set, opens the Learning Center; true when it did.
bool OS_Splash_OpenHotSpotLink();

// The alpha mask of the text: over the rectangle of the paper (dark text on white), each
// pixel black with the alpha of its darkness times its row's alpha, the rows fading in and
// out over the first and last 20 and all of them at most 72% opaque.
QImage Splash_MakeTextMask(const QImage& paper, const QRect& rect);
// The alpha of row r (0 at the top) of a mask n rows high.
int32_t Splash_RowAlpha(int32_t r, int32_t n);

class CSplashWnd : public QWidget {
 public:
  // The splash of the process, or none.
  static CSplashWnd* Current() { return c_pSplashWnd; }
  // Makes and shows the window; false (and no window) without its picture.
  bool Create(QWidget* parent, int mode);
  // Ends the scroll job and the timer and takes the window away (it is deleted later).
  void Close();
  // Composes the picture and the text again and shows the result.
  void Draw();
  // The composed picture as shown.
  const QImage& Composed() const { return m_composed; }
  int Mode() const { return m_mode; }
  bool IsScrolling() const { return m_bScrolling; }
  ~CSplashWnd() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend void OS_Splash_Show(QWidget*, int);
  friend bool OS_Splash_PreTranslateMessage(QObject*, QEvent*);
  CSplashWnd();
  void OnCreate();
  void OnTimer();
  static int32_t ScrollJob(Job* job, int32_t runToCompletion);
  bool IsSplashObject(const QObject* object) const;

  static CSplashWnd* c_pSplashWnd;

  struct ScrollJobRecord {
    Job job;
    CSplashWnd* window;
  };

  int m_mode = kSplashMode_StartUp;
  QImage m_picture;
  QImage m_composed;
  QTimer m_timer1;
  bool m_bScrolling = false;
  bool m_bHasText = false;
  bool m_bClosed = false;
  // The text rectangle (right and bottom exclusive), the bottom limit and fade band handed
  // to the core's text, and the right edge of the composition.
  int32_t m_textLeft = 0, m_textTop = 0, m_textRight = 0, m_textBottom = 0;
  int32_t m_bottomLimit = 0;
  int32_t m_fadeBand = 0;
  int32_t m_compositionRight = 0;
  // The start-up hot spot, bounds inclusive, in client coordinates.
  int32_t m_hotLeft = 0, m_hotTop = 0, m_hotRight = 0, m_hotBottom = 0;
  bool m_bHotRectValid = false;
  ScrollJobRecord m_scroller{};
};
