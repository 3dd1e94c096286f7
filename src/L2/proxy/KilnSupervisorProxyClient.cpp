#include "proxy/KilnSupervisorProxyClient.h"

#include <QDataStream>
#include <QDebug>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtEndian>
#include <algorithm>
#include <map>

#include "config/ConfigManager.h"
#include "type/KilnWorker.h"
#include "type/stream/DataStream.h"
#include "util/Clock.h"
#include "util/PoolTasks.h"

namespace proxy {

using type::NetworkMessage;

namespace {
// A catch-up reply larger than this is not buffered: its attempt times out.
constexpr qint64 kMaxCatchUpReply = qint64(256) << 20;

// A pushed worker carries no times of its own. The service pushes a worker as it changes, so it
// was updated about now, and this is when the application last heard of it.
void stampPushedWorkers(type::KilnItemModelData& updates) {
  const QDateTime now = util::Clock::now();
  for (type::KilnItemData& row : updates) {
    type::KilnWorker* worker = row.element ? row.element->asWorker() : nullptr;
    if (!worker) continue;
    if (!worker->lastUpdate.isValid()) worker->lastUpdate = now;
    worker->lastContact = now;
  }
}
}  // namespace

// What the GUI thread and the dispatch task share, all under the lock. Held by the task too, so
// that a task that starts only after the client has gone still finds it.
struct KilnSupervisorProxyClient::State {
  QMutex lock;
  QWaitCondition wake;   // for the task: a message, a skipped range or the end
  QWaitCondition ended;  // for the destructor: the task has ended
  QMap<quint64, NetworkMessage> pending;
  std::map<quint64, quint64> skipped;  // serials given up on: first -> last
  quint64 lastReceived = 0;
  quint64 lastDispatched = 0;
  bool first = true;
  bool running = true;
  bool taskStarted = false;
  bool taskEnded = false;
  quint64 epoch = 0;  // counts restarts of the service's serials

  // Serials of [from, last] above the last dispatched one that are not here.
  quint64 missing(quint64 from, quint64 last) const {
    from = std::max(from, lastDispatched + 1);
    if (from > last) return 0;
    quint64 here = 0;
    for (auto it = pending.lowerBound(from); it != pending.cend() && it.key() <= last; ++it) ++here;
    return last - from + 1 - here;
  }

  // In a range given up on: dispatch goes on after it, or at the first message that came
  // within it. Ranges wholly passed are dropped on the way.
  bool skipGivenUp(quint64 next) {
    for (auto range = skipped.upper_bound(next); range != skipped.begin();) {
      --range;
      if (range->second < next) {
        range = skipped.erase(range);
        continue;
      }
      quint64 end = range->second;
      const auto later = pending.lowerBound(next);
      if (later != pending.end() && later.key() <= end) end = later.key() - 1;
      lastDispatched = end;
      if (end >= range->second) skipped.erase(range);
      return true;
    }
    return false;
  }
};

// One catch-up exchange: connect, send the wanted range, read the reply as one transaction.
class KilnSupervisorProxyClient::CatchUp : public QObject {
 public:
  CatchUp(KilnSupervisorProxyClient* client, quint64 first, quint64 last, int attempt,
          quint64 epoch)
      : QObject(client),
        first(first),
        last(last),
        attempt(attempt),
        epoch(epoch),
        _stream(&_socket) {
    type::stream::prepare(_stream);
    _socket.setReadBufferSize(kMaxCatchUpReply);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this,
            [this, client] { client->catchUpFailed(this, QStringLiteral("no reply in time")); });
    connect(&_socket, &QTcpSocket::connected, this, [this] {
      QByteArray request;
      QDataStream out(&request, QIODevice::WriteOnly);
      type::stream::prepare(out);
      out << qint64(this->first) << qint64(this->last);
      _socket.write(request);
      _socket.flush();
    });
    connect(&_socket, &QTcpSocket::readyRead, this, [this, client] { read(client); });
    connect(&_socket, &QTcpSocket::errorOccurred, this, [this, client] {
      read(client);  // a reply the service sent before closing is still whole
      client->catchUpFailed(this, _socket.errorString());
    });
  }

  // Apart from construction: a failure reported at once finds the exchange already listed.
  void start(const KilnSupervisorProxyClient& client) {
    _timer.start(client._options.catchUpTimeoutMs);
    _socket.connectToHost(client._url.host(QUrl::FullyDecoded),
                          quint16(client._options.catchUpPort));
  }

  // Stops every signal of the exchange; the object goes later.
  void finish() {
    finished = true;
    _timer.stop();
    _socket.disconnect(this);
    _socket.abort();
    deleteLater();
  }

  const quint64 first;
  const quint64 last;
  const int attempt;
  const quint64 epoch;
  bool finished = false;

 private:
  void read(KilnSupervisorProxyClient* client) {
    if (finished) return;
    _stream.startTransaction();
    QList<NetworkMessage> messages;
    type::stream::read(_stream, messages);
    if (_stream.commitTransaction())
      client->catchUpDone(this, std::move(messages));
    else if (_stream.status() != QDataStream::ReadPastEnd)
      client->catchUpFailed(this, QStringLiteral("the reply does not decode"));
    // else: the reply is not whole yet; the transaction was rolled back to wait for the rest
  }

  QTcpSocket _socket;
  QTimer _timer;
  QDataStream _stream;
};

KilnSupervisorProxyClient::Options KilnSupervisorProxyClient::Options::fromSettings() {
  const auto settings = config::ConfigManager::me();
  Options options;
  options.scramble =
      settings->config(config::constants::configKilnProxyUseEncryption)->value().toBool();
  options.key =
      settings->config(config::constants::configKilnProxyEncryptionKey)->value().toString();
  options.caFile = settings->config(config::constants::configKilnProxyCAFile)->value().toString();
  return options;
}

KilnSupervisorProxyClient::KilnSupervisorProxyClient(const QUrl& url, QObject* parent)
    : KilnSupervisorProxyClient(url, Options::fromSettings(), parent) {}

KilnSupervisorProxyClient::KilnSupervisorProxyClient(const QUrl& url, const Options& options,
                                                     QObject* parent)
    : QObject(parent),
      _options(options),
      _url(url),
      _socket(QString(), QWebSocketProtocol::Version13),
      _state(std::make_shared<State>()) {
  if (_options.scramble && _options.key.isEmpty())
    qWarning() << "The proxy scrambling key is empty: messages are read as they come";
  connect(&_socket, &QWebSocket::connected, this, &KilnSupervisorProxyClient::onConnected);
  connect(&_socket, &QWebSocket::disconnected, this, &KilnSupervisorProxyClient::onDisconnected);
  connect(&_socket, &QWebSocket::sslErrors, this, &KilnSupervisorProxyClient::onSslErrors);
  connect(&_socket, &QWebSocket::binaryMessageReceived, this,
          &KilnSupervisorProxyClient::onBinaryMessageReceived);
  // A refused first open reports an error without always reporting a disconnection.
  connect(&_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this] {
    if (_socket.state() == QAbstractSocket::UnconnectedState) onDisconnected();
  });

  // The service's certificate is checked; the client shows none of its own.
  if (_url.scheme() == QLatin1String("wss")) {
    QSslConfiguration tls = _socket.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!_options.caFile.isEmpty()) {
      const QList<QSslCertificate> authorities = QSslCertificate::fromPath(_options.caFile);
      if (authorities.isEmpty())
        qWarning() << "No CA certificate in" << _options.caFile << "for the proxy connection";
      tls.setCaCertificates(authorities);
    }
    _socket.setSslConfiguration(tls);
  }

  _reconnectTimer.setSingleShot(true);
  connect(&_reconnectTimer, &QTimer::timeout, this, &KilnSupervisorProxyClient::open);
  open();

  util::startLongPoolTask([state = _state, this] {
    {
      QMutexLocker locker(&state->lock);
      if (!state->running) return;  // stopped or gone before the task got a thread
      state->taskStarted = true;
    }
    dispatch();
    QMutexLocker locker(&state->lock);
    state->taskEnded = true;
    state->ended.wakeAll();
  });
}

KilnSupervisorProxyClient::~KilnSupervisorProxyClient() {
  disconnect(this, nullptr, nullptr, nullptr);
  _socket.disconnect(this);
  stop();
  QMutexLocker locker(&_state->lock);
  while (_state->taskStarted && !_state->taskEnded) _state->ended.wait(&_state->lock);
}

void KilnSupervisorProxyClient::stop() {
  if (_stopped) return;
  _stopped = true;
  {
    QMutexLocker locker(&_state->lock);
    _state->running = false;
    _state->wake.wakeAll();
  }
  _reconnectTimer.stop();
  for (CatchUp* catchUp : std::as_const(_catchUps)) catchUp->finish();
  _catchUps.clear();
  _socket.close(QWebSocketProtocol::CloseCodeNormal);
}

void KilnSupervisorProxyClient::open() {
  if (!_stopped) _socket.open(_url);
}

void KilnSupervisorProxyClient::onConnected() {
  if (_stopped) return;
  _freshConnection = true;
  emit connected();
  if (_connectedBefore) emit reconnected();
  _connectedBefore = true;
}

// Reports the loss at once and opens again from a timer: the client may be stopped or
// destroyed while it waits.
void KilnSupervisorProxyClient::onDisconnected() {
  if (_stopped || _reconnectTimer.isActive()) return;
  _reconnectTimer.start(_options.reconnectDelayMs);
  emit disconnected();
}

void KilnSupervisorProxyClient::onSslErrors(const QList<QSslError>& errors) {
  for (const QSslError& error : errors) qWarning() << "SSL ERROR:" << error;
}

void KilnSupervisorProxyClient::onBinaryMessageReceived(const QByteArray& message) {
  if (_stopped) return;
  QByteArray bytes = message;
  if (_options.scramble) type::scramble(bytes, _options.key);
  if (bytes.size() < 8) {
    if (!bytes.isEmpty()) qWarning() << "Proxy message of" << bytes.size() << "bytes dropped";
    return;
  }
  const quint64 serial = qFromBigEndian<quint64>(bytes.constData());
  if (serial == 0) return;
  NetworkMessage decoded;
  const bool whole = type::fromPushed(bytes, decoded);

  quint64 gapFirst = 0;
  quint64 gapLast = 0;
  bool restarted = false;
  {
    State& s = *_state;
    QMutexLocker locker(&s.lock);
    // Serials go on across reconnections; a service that starts them again lost its history.
    if (_freshConnection && !s.first && serial <= s.lastReceived) {
      restarted = true;
      s.pending.clear();
      s.skipped.clear();
      s.first = true;
      ++s.epoch;
    }
    _freshConnection = false;
    if (s.first) {
      s.first = false;
      s.lastReceived = s.lastDispatched = serial - 1;
    }
    if (serial <= s.lastDispatched) return;  // a duplicate or a late one, handed on already
    if (serial > s.lastReceived + 1) {
      gapFirst = s.lastReceived + 1;
      gapLast = serial - 1;
    }
    s.lastReceived = std::max(s.lastReceived, serial);
    if (whole) {
      s.pending.insert(serial, std::move(decoded));
      s.wake.wakeAll();
    }
  }
  if (restarted) {
    qWarning() << "The proxy service started its serials again at" << serial;
    for (CatchUp* catchUp : std::as_const(_catchUps)) catchUp->finish();
    _catchUps.clear();
  }
  if (gapFirst) requestMissingMessages(gapFirst, gapLast);
  if (!whole) {
    qWarning() << "Proxy message" << serial << "does not decode; fetching it again";
    requestMissingMessages(serial, serial);
  }
}

void KilnSupervisorProxyClient::requestMissingMessages(quint64 first, quint64 last, int attempt) {
  qDebug() << "Requesting missing messages" << first << last;
  quint64 epoch = 0;
  {
    QMutexLocker locker(&_state->lock);
    epoch = _state->epoch;
  }
  auto* catchUp = new CatchUp(this, first, last, attempt, epoch);
  _catchUps.append(catchUp);
  catchUp->start(*this);
}

void KilnSupervisorProxyClient::catchUpDone(CatchUp* catchUp, QList<NetworkMessage> messages) {
  if (catchUp->finished) return;
  catchUp->finish();
  _catchUps.removeOne(catchUp);
  quint64 missing = 0;
  {
    State& s = *_state;
    QMutexLocker locker(&s.lock);
    if (catchUp->epoch != s.epoch) return;
    for (NetworkMessage& message : messages) {
      qDebug() << "\tSerial:" << message.serial;
      qDebug() << "\tType:" << message.type;
      qDebug() << "\tIDs:" << message.ids;
      qDebug() << "\tData:" << message.updates.keys();
      // Only what was asked for: anything else would open gaps of its own.
      if (message.serial < catchUp->first || message.serial > catchUp->last ||
          message.serial <= s.lastDispatched)
        continue;
      const quint64 serial = message.serial;
      s.pending.insert(serial, std::move(message));
    }
    s.wake.wakeAll();
    missing = s.missing(catchUp->first, catchUp->last);
  }
  if (missing)
    retryOrResynchronise(*catchUp,
                         QStringLiteral("%1 of the messages are not in the reply").arg(missing));
}

void KilnSupervisorProxyClient::catchUpFailed(CatchUp* catchUp, const QString& why) {
  if (catchUp->finished) return;
  catchUp->finish();
  _catchUps.removeOne(catchUp);
  retryOrResynchronise(*catchUp, why);
}

void KilnSupervisorProxyClient::retryOrResynchronise(const CatchUp& catchUp, const QString& why) {
  if (_stopped) return;
  const quint64 first = catchUp.first;
  const quint64 last = catchUp.last;
  const int attempt = catchUp.attempt;
  const quint64 epoch = catchUp.epoch;
  qWarning().noquote() << QStringLiteral("Catching up proxy messages %1 to %2 failed: %3")
                              .arg(first)
                              .arg(last)
                              .arg(why);
  if (attempt >= _options.catchUpAttempts) {
    resynchronise(first, last, why);
    return;
  }
  QTimer::singleShot(_options.catchUpRetryDelayMs, this, [this, first, last, attempt, epoch] {
    if (_stopped) return;
    {
      QMutexLocker locker(&_state->lock);
      if (_state->epoch != epoch || !_state->missing(first, last)) return;
    }
    requestMissingMessages(first, last, attempt + 1);
  });
}

void KilnSupervisorProxyClient::resynchronise(quint64 first, quint64 last, const QString& why) {
  {
    State& s = *_state;
    QMutexLocker locker(&s.lock);
    if (!s.missing(first, last)) return;
    first = std::max(first, s.lastDispatched + 1);
    quint64& end = s.skipped[first];
    end = std::max(end, last);
    s.wake.wakeAll();
  }
  qWarning().noquote() << QStringLiteral(
                              "Proxy messages %1 to %2 are lost (%3); reloading the lists")
                              .arg(first)
                              .arg(last)
                              .arg(why);
  emit reconnected();
}

void KilnSupervisorProxyClient::dispatch() {
  State& s = *_state;
  QMutexLocker locker(&s.lock);
  while (s.running) {
    const quint64 next = s.lastDispatched + 1;
    const auto found = s.pending.find(next);
    if (found != s.pending.end()) {
      NetworkMessage message = std::move(found.value());
      s.pending.erase(found);
      s.lastDispatched = next;
      locker.unlock();
      emitMessage(message);
      locker.relock();
      continue;
    }
    if (s.skipGivenUp(next)) continue;
    s.wake.wait(&s.lock);
  }
}

void KilnSupervisorProxyClient::emitMessage(NetworkMessage& message) {
  switch (message.type) {
    case NetworkMessage::jobUpdates:
      emit jobsUpdated(std::move(message.updates));
      break;
    case NetworkMessage::jobRemovals:
      emit jobsRemoved(std::move(message.ids));
      break;
    case NetworkMessage::workerUpdates:
      stampPushedWorkers(message.updates);
      emit workersUpdated(std::move(message.updates));
      break;
    case NetworkMessage::workerRemovals:
      emit workersRemoved(std::move(message.ids));
      break;
    default:
      break;  // a type this client does not know: consumed, nothing to hand on
  }
}

}  // namespace proxy
