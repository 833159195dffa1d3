// The single-instance check on a local socket named after the main window's class and the
// user. The first instance listens; a later start connects, asks it to come forward and
// learns whether a modal dialog blocks it. The server reads one short request and nothing
// more, and only the user can reach the socket.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

enum class Win_PreviousInstance {
  None,   // nobody listens
  Front,  // it came to the front
  Modal,  // it is inside a modal dialog (or did not answer in time)
};

class Win_InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit Win_InstanceServer(QObject* parent = nullptr);
  ~Win_InstanceServer() override;
  // Listens under the name; a socket left behind by a program that ended is removed first.
  // False when it cannot listen.
  bool Listen(const QString& name);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QLocalServer* server_;
};

// Asks the instance listening under the name to come forward. Events are processed while it
// waits (at most timeoutMs), so that an instance in this very process can answer.
Win_PreviousInstance Win_AskPreviousInstance(const QString& name, int timeoutMs);
// "FGX5MainWin-<uid>", in the user's runtime folder when there is one.
QString Win_DefaultInstanceName();
// Brings the main window (or the modal dialog over it) to the front; whether a modal dialog
// is up.
bool Win_BringMainWindowForward();
