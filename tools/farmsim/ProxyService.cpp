/*
 * Gives each published message the next serial, keeps its encoded form in a bounded history and
 * pushes it to the connected WebSocket clients; a second TCP server answers requests for a range
 * of serials from that same history. The history stays unscrambled, and scrambling is applied to a
 * copy on its way out. The fault settings are looked up at each step, so a test can change them
 * while the service runs. Nothing here is locked: calls belong on the thread whose event loop
 * serves the sockets.
 */
#include "ProxyService.h"

#include <QDataStream>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>
#include <memory>

#include "type/stream/DataStream.h"

namespace farmsim {

namespace {
// Two big-endian 64-bit integers of 8 bytes each: the first and the last serial wanted.
constexpr int kRequestBytes = 16;
constexpr int kSegmentPauseMs = 5;
}  // namespace

ProxyService::ProxyService(const ProxyOptions& options) : _options(options) {}

ProxyService::~ProxyService() {
  // Deleting an open socket may emit disconnected, and its handler would edit _clients while
  // qDeleteAll walks it. The clients also go before _server, which is their parent and would
  // otherwise delete them too.
  for (QWebSocket* client : std::as_const(_clients)) client->disconnect(&_context);
  qDeleteAll(_clients);
  delete _server;
  delete _catchUpServer;
}

bool ProxyService::start(QString& error) {
  const bool secure = !_options.certificateFile.isEmpty() && !_options.keyFile.isEmpty();
  _server =
      new QWebSocketServer(QStringLiteral("farmsim proxy"),
                           secure ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode);
  if (secure) {
    QFile keyFile(_options.keyFile);
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(_options.certificateFile);
    if (chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read the certificate or key of the proxy service");
      return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients show no certificate
    _server->setSslConfiguration(tls);
  }
  if (!_server->listen(QHostAddress::LocalHost, quint16(_options.port))) {
    error = QStringLiteral("proxy port %1: %2").arg(_options.port).arg(_server->errorString());
    return false;
  }
  // One signal may stand for several waiting connections, hence the loop. The handler uses
  // deleteLater because it runs inside a signal of that very client.
  QObject::connect(_server, &QWebSocketServer::newConnection, &_context, [this] {
    while (QWebSocket* client = _server->nextPendingConnection()) {
      _clients.append(client);
      QObject::connect(client, &QWebSocket::disconnected, &_context, [this, client] {
        _clients.removeOne(client);
        client->deleteLater();
      });
    }
  });

  _catchUpServer = new QTcpServer;
  if (!_catchUpServer->listen(QHostAddress::LocalHost, quint16(_options.catchUpPort))) {
    error = QStringLiteral("catch-up port %1: %2")
                .arg(_options.catchUpPort)
                .arg(_catchUpServer->errorString());
    return false;
  }
  QObject::connect(_catchUpServer, &QTcpServer::newConnection, &_context, [this] {
    while (QTcpSocket* socket = _catchUpServer->nextPendingConnection()) {
      // The receiver is the socket itself, not _context, so this clean-up survives the disconnect
      // from _context in serveCatchUp.
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      if (_faults.catchUp == ProxyFaults::CatchUp::hangUp) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      QObject::connect(socket, &QTcpSocket::readyRead, &_context,
                       [this, socket] { serveCatchUp(socket); });
    }
  });
  return true;
}

int ProxyService::port() const {
  return _server ? _server->serverPort() : 0;
}

int ProxyService::catchUpPort() const {
  return _catchUpServer ? _catchUpServer->serverPort() : 0;
}

// The serial is set before encoding, so the stored bytes carry it. Trimming then drops the oldest
// entries: with a history of 3, publishing serial 4 removes serial 1. A history setting below 1
// counts as 1.
quint64 ProxyService::publish(type::NetworkMessage message) {
  const quint64 serial = _next++;
  message.serial = serial;
  QByteArray pushed = type::toPushed(message);
  pushed.squeeze();  // kept for long: without the room the stream grew it by
  message = type::NetworkMessage();
  _history.push_back({serial, pushed});
  _historyBytes += pushed.size();
  // The newest message stays, however big.
  while (_history.size() > 1 && (_history.size() > size_t(std::max(_options.history, 1)) ||
                                 _historyBytes > _options.historyBytes)) {
    _historyBytes -= _history.front().pushed.size();
    _history.pop_front();
  }
  // The copy shares its data with the history entry until scramble changes it, so catchUpReply can
  // still decode what is kept.
  QByteArray bytes = pushed;
  type::scramble(bytes, _options.key);

  // Taken out before this message may be held itself. With 5 in holdBack, publishing 6 pushes 6
  // and then 5; with 5 and 6 both in it, publishing 6 pushes 5, and 7 is followed by 6. A serial
  // in holdBack ignores drop and duplicate.
  const QByteArray held = std::exchange(_held, QByteArray());
  if (_faults.holdBack.contains(serial)) {
    _held = bytes;
  } else if (!_faults.drop.contains(serial)) {
    push(bytes);
    if (_faults.duplicate.contains(serial)) push(bytes);
  }
  if (!held.isEmpty()) push(held);
  return serial;
}

// Goes past serials, history, scrambling and faults.
void ProxyService::sendRaw(const QByteArray& bytes) {
  push(bytes);
}

void ProxyService::push(const QByteArray& bytes) {
  for (QWebSocket* client : std::as_const(_clients)) client->sendBinaryMessage(bytes);
}

// The held message is discarded too, or it would turn up among the new serials. Fault settings and
// the recorded requests stay.
void ProxyService::restart(quint64 next) {
  for (QWebSocket* client : std::as_const(_clients)) client->close();
  _history.clear();
  _historyBytes = 0;
  _held.clear();
  _next = next;
}

void ProxyService::serveCatchUp(QTcpSocket* socket) {
  // Nothing is consumed while the request is incomplete; the next readyRead tries again.
  if (socket->bytesAvailable() < kRequestBytes) return;
  const QByteArray request = socket->read(kRequestBytes);
  socket->disconnect(&_context);  // one request per connection
  const qint64 first = qFromBigEndian<qint64>(request.constData());
  const qint64 last = qFromBigEndian<qint64>(request.constData() + 8);
  _requests.append({first, last});
  if (_faults.catchUp == ProxyFaults::CatchUp::ignore) return;  // the client's time-out ends it

  const QByteArray reply = catchUpReply(first, last);
  if (_faults.segmentBytes <= 0) {
    socket->write(reply);
    socket->disconnectFromHost();
    return;
  }
  // Each piece flushed on its own after a pause, so the client reads the reply in parts.
  auto rest = std::make_shared<QByteArray>(reply);
  // As a child of the socket the timer ends with it if the client leaves early. The unsent rest is
  // shared so that it lasts from tick to tick, and the step is copied, so a later change of the
  // faults leaves this reply alone.
  auto timer = new QTimer(socket);
  timer->setInterval(kSegmentPauseMs);
  QObject::connect(timer, &QTimer::timeout, socket,
                   [socket, rest, timer, step = _faults.segmentBytes] {
                     // Ten bytes with a step of 4 go out as 4, 4 and 2.
                     socket->write(rest->left(step));
                     socket->flush();
                     rest->remove(0, step);
                     if (rest->isEmpty()) {
                       timer->stop();
                       socket->disconnectFromHost();
                     }
                   });
  timer->start();
}

// Both ends are inclusive. Serials no longer kept are left out without notice, and a range that
// matches nothing still gives an encoded empty list.
QByteArray ProxyService::catchUpReply(qint64 first, qint64 last) const {
  QList<type::NetworkMessage> found;
  for (const Kept& kept : _history) {
    if (qint64(kept.serial) < first || qint64(kept.serial) > last) continue;
    type::NetworkMessage message;
    if (type::fromPushed(kept.pushed, message)) found.append(std::move(message));
  }
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  type::stream::prepare(out);
  type::stream::write(out, found);
  return bytes;
}

}  // namespace farmsim
