// The single-instance check on a local socket named after the main window's class and the
// user. The first instance listens; a later start connects, asks it to come forward (and to
// open the documents it was started with) and learns whether a modal dialog blocks it.
//
// Only the user reaches the socket: it lives in a folder only the user can enter, and each
// end checks that the process at the other end runs as the same user. The server reads one
// request of bounded size per connection and nothing more.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLocalServer;
class QLocalSocket;

enum class Win_PreviousInstance {
  None,   // nobody listens
  Front,  // it came to the front and took the documents, if any
  Modal,  // it is inside a modal dialog (or did not answer in time) and took nothing
};

enum class Win_InstanceRequest {
  Raise,      // come to the front
  Open,       // come to the front and open the documents, unless a modal dialog is up
  OpenLater,  // come to the front and open the documents once no modal dialog is up
};

class Win_InstanceServer : public QObject {
  Q_OBJECT

 public:
  // Opens documents handed over by later starts; called only while no modal dialog is up.
  using Opener = std::function<void(const QStringList& paths)>;

  explicit Win_InstanceServer(QObject* parent = nullptr);
  ~Win_InstanceServer() override;
  // Listens under the name unless another instance already does (then *taken is set); a
  // socket left behind by a program that ended is replaced. False when it does not listen.
  bool Listen(const QString& name, bool* taken = nullptr);
  // Documents handed over before the opener is set wait for it.
  void SetOpener(Opener opener);
  bool HasPendingDocuments() const { return !pending_.isEmpty(); }

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void OpenPending();

  QLocalServer* server_;
  Opener opener_;
  QStringList pending_;
  QTimer pendingTimer_;
  bool opening_ = false;
};

// Asks the instance listening under the name to come forward (and to open the documents, by
// absolute path). Events are processed while it waits (at most timeoutMs), so that an
// instance in this very process can answer.
Win_PreviousInstance Win_AskPreviousInstance(const QString& name, int timeoutMs,
                                             Win_InstanceRequest request = Win_InstanceRequest::Raise,
                                             const QStringList& paths = {});
// "FGX5MainWin-<uid>" in the user's runtime folder, or else in a folder of the user's own
// under the temporary folder; empty when no folder private to the user can be had.
QString Win_DefaultInstanceName();
// Brings the main window (or the modal dialog over it) to the front; whether a modal dialog
// is up.
bool Win_BringMainWindowForward();
