// The key-down state of the arrow keys, kept from the key events the application sees,
// since the platform offers no query of a key's state.
#pragma once

#include <QObject>

class QEvent;

// Notes the arrow keys of a key event; true when the event is to be dropped: an
// auto-repeated key event while an arrow-key poll is under way.
bool Port_NoteKeyEvent(const QEvent* event);
// Forgets every held key (the application lost the keyboard).
void Port_ResetKeyState();

// An event filter that feeds Port_NoteKeyEvent; the application installs one.
class Win_KeyStateFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
