#include "shell/app/single_instance.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kRequestLimit = 32;          // bytes the server reads of one request
constexpr int kClientTimeoutMs = 2000;     // a client that sends nothing is dropped
const QByteArray kRequest = "raise\n";
const QByteArray kAnswerFront = "front\n";
const QByteArray kAnswerModal = "modal\n";
}  // namespace

Win_InstanceServer::Win_InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->setMaxPendingConnections(4);
  connect(server_, &QLocalServer::newConnection, this, &Win_InstanceServer::OnNewConnection);
}

Win_InstanceServer::~Win_InstanceServer() { server_->close(); }

bool Win_InstanceServer::Listen(const QString& name) {
  if (server_->listen(name)) return true;
  // Nobody answered under the name, so its socket is stale.
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void Win_InstanceServer::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    socket->setReadBufferSize(kRequestLimit);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
  if (!request.contains('\n')) {
    if (request.size() >= kRequestLimit) socket->abort();
    return;  // not complete yet
  }
  socket->read(request.size());
  socket->setProperty("answered", true);
  if (request != kRequest) {
    socket->disconnectFromServer();
    return;
  }
  const bool modal = Win_BringMainWindowForward();
  socket->write(modal ? kAnswerModal : kAnswerFront);
  socket->disconnectFromServer();
}

Win_PreviousInstance Win_AskPreviousInstance(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  QEventLoop loop;
  QByteArray answer;
  bool failed = false;
  bool sent = false;
  const auto send = [&] {
    if (!sent) socket.write(kRequest);
    sent = true;
  };
  QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
    failed = true;
    loop.quit();
  });
  QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
    answer += socket.read(kRequestLimit - answer.size());
    if (answer.contains('\n') || answer.size() >= kRequestLimit) loop.quit();
  });
  QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QLocalSocket::connected, &loop, send);
  socket.connectToServer(name);
  if (socket.state() == QLocalSocket::UnconnectedState) return Win_PreviousInstance::None;  // nobody listens
  if (socket.state() == QLocalSocket::ConnectedState) send();
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  if (!failed && !answer.contains('\n')) loop.exec();
  if (!answer.contains('\n')) answer += socket.read(kRequestLimit - answer.size());
  if (answer == kAnswerFront) return Win_PreviousInstance::Front;
  // A modal answer, or someone listens and does not answer: it is as good as blocked.
  return Win_PreviousInstance::Modal;
}

QString Win_DefaultInstanceName() {
  const QString name = QStringLiteral("FGX5MainWin-%1").arg(static_cast<qulonglong>(getuid()));
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QString::fromLocal8Bit(runtime) + QLatin1Char('/') + name;
  return name;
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
