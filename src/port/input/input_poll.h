// The polls that look at queued input in the middle of a long operation (the interruption
// poll, the arrow keys of a nudge). A poll is an event filter on the application while what
// is queued is delivered: it takes what it wants and keeps the rest of the keyboard and mouse
// input, which goes again, in its order, to the receivers still there once the poll is over,
// so that nothing the user did is lost or reordered.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class Port_InputPoll : public QObject {
 public:
  // Puts the poll on the application and delivers what is queued.
  void Start();
  // Takes the poll off the application and posts again what it kept.
  void Finish();

 protected:
  // Keeps a copy of the event for its receiver until Finish; true (the event is taken now).
  bool Keep(QObject* receiver, const QEvent* event);

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_kept;
};
