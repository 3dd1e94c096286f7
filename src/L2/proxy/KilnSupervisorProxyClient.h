#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebSocket>
#include <memory>

#include "config/Constants.h"
#include "type/KilnItemData.h"
#include "type/NetworkMessage.h"

namespace proxy {

// Keeps the live job and worker lists current from the supervisor proxy service, which pushes
// every change as one serial-numbered WebSocket message. Messages are handed on strictly in
// serial order from one task on Qt's global pool; a gap is fetched over the service's TCP
// catch-up port. A gap that cannot be filled, or a service that starts its serials again, ends
// in `reconnected`, the listeners' cue to reload their lists in full, so the lists never freeze.
//
// Lives on the GUI thread. The four update and removal signals are emitted on the pool thread:
// connect them with queued delivery. Call stop() before the client goes.
class KilnSupervisorProxyClient : public QObject {
  Q_OBJECT

 public:
  // How the service is reached and how long the client waits for it. fromSettings() gives the
  // application's; tests shorten the times and point the catch-up port elsewhere.
  struct Options {
    int catchUpPort = config::constants::proxyCatchUpPort;
    bool scramble = false;
    QString key;     // the scrambling key, shared with the service
    QString caFile;  // PEM certificates a wss service must chain to; empty: the system's
    int reconnectDelayMs = 3000;
    int catchUpTimeoutMs = 5000;  // one attempt: connecting, asking and reading the reply
    int catchUpAttempts = 3;
    int catchUpRetryDelayMs = 1000;

    static Options fromSettings();
  };

  explicit KilnSupervisorProxyClient(const QUrl& url, QObject* parent = nullptr);
  KilnSupervisorProxyClient(const QUrl& url, const Options& options, QObject* parent = nullptr);
  ~KilnSupervisorProxyClient() override;
  KilnSupervisorProxyClient(const KilnSupervisorProxyClient&) = delete;
  KilnSupervisorProxyClient& operator=(const KilnSupervisorProxyClient&) = delete;

  const QUrl& url() const { return _url; }
  // Ends the dispatch task (after the message it is emitting), closes the connection and opens
  // it no more; nothing is emitted afterwards. Returns at once.
  void stop();
  bool isStopped() const { return _stopped; }

 signals:
  void jobsUpdated(type::KilnItemModelData data);
  void jobsRemoved(QVariantList removedJobIds);
  void workersUpdated(type::KilnItemModelData data);
  void workersRemoved(QVariantList removedWorkerIds);
  void connected();
  void reconnected();
  void disconnected();

 private slots:
  void onConnected();
  void onDisconnected();
  void onSslErrors(const QList<QSslError>& errors);
  void onBinaryMessageReceived(const QByteArray& message);

 private:
  struct State;
  class CatchUp;

  void open();
  void requestMissingMessages(quint64 first, quint64 last, int attempt = 1);
  void catchUpDone(CatchUp* catchUp, QList<type::NetworkMessage> messages);
  void catchUpFailed(CatchUp* catchUp, const QString& why);
  void retryOrResynchronise(const CatchUp& catchUp, const QString& why);
  // Gives up on the serials of the range not yet here and asks the listeners to reload.
  void resynchronise(quint64 first, quint64 last, const QString& why);
  void store(type::NetworkMessage message);
  void dispatch();
  void emitMessage(type::NetworkMessage& message);

  Options _options;
  QUrl _url;
  QWebSocket _socket;
  QTimer _reconnectTimer;
  // Shared with the dispatch task, which may start after the client has gone.
  std::shared_ptr<State> _state;
  QList<CatchUp*> _catchUps;
  bool _connectedBefore = false;
  bool _freshConnection = false;  // no message accepted since the last connection
  bool _stopped = false;
};

}  // namespace proxy
