// IdleTimerHolder: the keep-awake timer. While the core reports more idle work, a 1 ms timer
// wakes the event loop so that the idle step runs again; it is stopped as soon as no work
// remains, and between the deadlines of fixed-period jobs it sleeps until 15 ms before the
// next one. Qt timers also fire inside nested loops (dialogs, menus, message boxes), where
// the idle step does not run: there the timer itself runs the idle pump every 20 ms, so
// that animation goes on, and skips a tick after one that took longer than that.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "porvane/os/os_ticks.h"

class IdleTimerHolder : public QObject {
  Q_OBJECT

 public:
  static constexpr int kKeepAwakeMs = 1;
  static constexpr int kAnimationMs = 20;
  static constexpr int kDeadlineLeadMs = 15;

  IdleTimerHolder();
  ~IdleTimerHolder() override;
  // The window that owns the timer (none for the application's holder); a running timer is
  // stopped first.
  void SetWindow(QWidget* window);
  // One idle pass: the idle pump, then the timer follows its answer. Whether more idle time
  // is wanted now.
  bool OnIdle(bool gated);

  // Starts the timer when it is stopped, without running the pump now: work given to the
  // core inside a nested loop (a dialog's change) gets its idle time there.
  void Wake();

  bool IsTimerRunning() const { return m_timer.isActive(); }
  int TimerInterval() const { return m_timer.interval(); }

 private:
  void IdleTimerProc();

  QTimer m_timer;
  QPointer<QWidget> m_window;
  OS_Tick m_nextAnimationTick = 0;
  bool m_skipAnimationTick = false;
};
