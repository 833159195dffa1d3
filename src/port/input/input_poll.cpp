/*
 * Kept events are clones owned here between Start and Finish; the filter comes off before they are
 * reposted, and clones whose receiver has died are freed by the clear.
 */
#include "port/input/input_poll.h"

#include <QCoreApplication>

void Port_InputPoll::Start() {
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Port_InputPoll::Finish() {
  QCoreApplication::instance()->removeEventFilter(this);
  for (auto& [receiver, event] : m_kept)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
  m_kept.clear();
}

bool Port_InputPoll::Keep(QObject* receiver, const QEvent* event) {
  m_kept.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
  return true;
}
