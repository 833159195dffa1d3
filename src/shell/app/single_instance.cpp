#include "shell/app/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace {
// A request names at most a few hundred documents of the longest path the program opens.
constexpr qint64 kRequestLimit = 1 << 20;
constexpr qint64 kAnswerLimit = 32;
constexpr int kClientTimeoutMs = 2000;  // a client that sends nothing is dropped
constexpr int kLockWaitMs = 5000;
constexpr int kProbeMs = 500;
constexpr int kPendingPollMs = 200;  // how often handed-over documents look for a free window
const QByteArray kRaise = "raise";
const QByteArray kOpen = "open";
const QByteArray kOpenLater = "later";
const QByteArray kAnswerFront = "front\n";
const QByteArray kAnswerModal = "modal\n";

// Whether the process at the other end of the connected socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  const qintptr fd = socket.socketDescriptor();
  return fd >= 0 && getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == getuid();
}

// Whether the asker closed its end: it stopped waiting for an answer.
bool AskerHasGone(const QLocalSocket& socket) {
  if (socket.state() != QLocalSocket::ConnectedState || socket.socketDescriptor() < 0) return true;
  char byte = 0;
  return recv(static_cast<int>(socket.socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Whether an instance of this user answers connections under the name.
bool SomeoneListens(const QString& name) {
  QLocalSocket probe;
  probe.connectToServer(name);
  return probe.waitForConnected(kProbeMs) && PeerIsThisUser(probe);
}

// One path a line: percent-encoded bytes of the file name, so that spaces, new lines and names
// in any encoding pass unchanged.
QByteArray EncodeRequest(Win_InstanceRequest request, const QStringList& paths) {
  QByteArray text = request == Win_InstanceRequest::Raise ? kRaise : request == Win_InstanceRequest::Open ? kOpen : kOpenLater;
  text += '\n';
  if (request == Win_InstanceRequest::Raise) return text;
  for (const QString& path : paths) text += QFile::encodeName(path).toPercentEncoding() + '\n';
  return text + '\n';
}

// A private folder for the socket: a directory of this user that nobody else may enter, not a
// link. A folder of the user with looser rights is tightened; anything else is refused.
bool IsPrivateFolder(const QByteArray& path, bool tighten) {
  struct stat info {};
  if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  if ((info.st_mode & 077) == 0) return true;
  return tighten && chmod(path.constData(), 0700) == 0;
}
}  // namespace

Win_InstanceServer::Win_InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->setMaxPendingConnections(8);
  connect(server_, &QLocalServer::newConnection, this, &Win_InstanceServer::OnNewConnection);
  pendingTimer_.setInterval(kPendingPollMs);
  connect(&pendingTimer_, &QTimer::timeout, this, &Win_InstanceServer::OpenPending);
}

Win_InstanceServer::~Win_InstanceServer() { server_->close(); }

bool Win_InstanceServer::Listen(const QString& name, bool* taken) {
  if (taken) *taken = false;
  // Listening replaces whatever socket is under the name, so two starts at once must not
  // both find nobody and both listen: the check and the listen are one step under the lock.
  QLockFile lock(name + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) return false;
  if (SomeoneListens(name)) {
    if (taken) *taken = true;
    return false;
  }
  return server_->listen(name);
}

void Win_InstanceServer::SetOpener(Opener opener) {
  opener_ = std::move(opener);
  if (!pending_.isEmpty()) pendingTimer_.start();
}

void Win_InstanceServer::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setReadBufferSize(kRequestLimit);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    QTimer::singleShot(kClientTimeoutMs, socket, [socket] { socket->abort(); });
  }
}

void Win_InstanceServer::OnReadyRead(QLocalSocket* socket) {
  if (socket->property("answered").toBool()) {
    socket->readAll();  // one request per connection
    return;
  }
  const QByteArray request = socket->peek(kRequestLimit);
  const qsizetype lineEnd = request.indexOf('\n');
  const QByteArray verb = lineEnd < 0 ? QByteArray() : request.left(lineEnd);
  const qsizetype end = verb == kRaise ? lineEnd + 1 : request.indexOf("\n\n", lineEnd < 0 ? 0 : lineEnd) + 2;
  if (lineEnd < 0 || end < 2) {
    if (request.size() >= kRequestLimit) socket->abort();
    return;  // not complete yet
  }
  socket->read(end);
  socket->setProperty("answered", true);
  // A start that gave up waiting (this program was busy) has said that its documents were not
  // opened, or runs a copy of its own that opens them: its request is stale.
  if (verb != kRaise && AskerHasGone(*socket)) {
    socket->abort();
    return;
  }
  if (verb != kRaise && verb != kOpen && verb != kOpenLater) {
    socket->disconnectFromServer();
    return;
  }
  QStringList paths;
  for (const QByteArray& line : request.mid(lineEnd + 1, end - lineEnd - 3).split('\n')) {
    const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line));
    if (!line.isEmpty() && QDir::isAbsolutePath(path)) paths << path;
  }
  const bool modal = Win_BringMainWindowForward();
  // A document opened under a modal dialog would change what the dialog works on; the start
  // that asked decides what happens then.
  const bool take = verb == kOpenLater || (verb == kOpen && !modal);
  socket->write(modal && verb != kOpenLater ? kAnswerModal : kAnswerFront);
  socket->disconnectFromServer();
  if (take && !paths.isEmpty()) {
    pending_ += paths;
    // Opening can show messages; it runs from the event loop, not inside this read.
    QTimer::singleShot(0, this, &Win_InstanceServer::OpenPending);
    pendingTimer_.start();
  }
}

void Win_InstanceServer::OpenPending() {
  if (pending_.isEmpty()) {
    pendingTimer_.stop();
    return;
  }
  if (opening_ || !opener_ || QApplication::activeModalWidget()) return;  // the timer tries again
  const QStringList paths = std::exchange(pending_, {});
  pendingTimer_.stop();
  opening_ = true;
  opener_(paths);
  opening_ = false;
  if (!pending_.isEmpty()) pendingTimer_.start();
}

Win_PreviousInstance Win_AskPreviousInstance(const QString& name, int timeoutMs, Win_InstanceRequest request,
                                             const QStringList& paths) {
  QLocalSocket socket;
  QEventLoop loop;
  QByteArray answer;
  bool failed = false;
  bool sent = false;
  bool foreign = false;
  const auto send = [&] {
    if (sent) return;
    sent = true;
    if (!PeerIsThisUser(socket)) {
      // Somebody else's program under our name hears nothing of ours.
      foreign = true;
      socket.abort();
      loop.quit();
      return;
    }
    socket.write(EncodeRequest(request, paths));
  };
  QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
    failed = true;
    loop.quit();
  });
  QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
    answer += socket.read(kAnswerLimit - answer.size());
    if (answer.contains('\n') || answer.size() >= kAnswerLimit) loop.quit();
  });
  QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QLocalSocket::connected, &loop, send);
  socket.connectToServer(name);
  if (socket.state() == QLocalSocket::UnconnectedState) return Win_PreviousInstance::None;  // nobody listens
  if (socket.state() == QLocalSocket::ConnectedState) send();
  if (foreign) return Win_PreviousInstance::None;
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  if (!failed && !answer.contains('\n')) loop.exec();
  if (foreign) return Win_PreviousInstance::None;
  if (!answer.contains('\n') && socket.isOpen()) answer += socket.read(kAnswerLimit - answer.size());
  if (answer == kAnswerFront) return Win_PreviousInstance::Front;
  // A modal answer, or someone listens and does not answer: it is as good as blocked.
  return Win_PreviousInstance::Modal;
}

QString Win_DefaultInstanceName() {
  const QString name = QStringLiteral("FGX5MainWin-%1").arg(static_cast<qulonglong>(getuid()));
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && IsPrivateFolder(runtime, false)) return QString::fromLocal8Bit(runtime) + QLatin1Char('/') + name;
  // The shared temporary folder lets anybody make a file under any name there; the socket
  // goes into a folder of the user's own instead.
  const QString folder = QDir::tempPath() + QStringLiteral("/drafton-%1").arg(static_cast<qulonglong>(getuid()));
  const QByteArray path = QFile::encodeName(folder);
  if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
  if (!IsPrivateFolder(path, true)) return {};
  return folder + QLatin1Char('/') + name;
}

bool Win_BringMainWindowForward() {
  QWidget* main = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("FGX5MainWin")) main = widget;
  if (main && main->isMinimized()) main->showNormal();
  QWidget* modal = QApplication::activeModalWidget();
  if (QWidget* front = modal ? modal : main) {
    front->raise();
    front->activateWindow();
  }
  return modal != nullptr;
}
