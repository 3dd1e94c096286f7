#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <deque>

#include "type/NetworkMessage.h"

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace farmsim {

struct ProxyOptions {
  int port = 50555;         // the WebSocket; 0 picks a free one
  int catchUpPort = 50556;  // 0 picks a free one
  QString key;              // scrambles what is pushed when not empty
  // With both: wss, the service showing this certificate (PEM) and key (PEM, no pass phrase).
  QString certificateFile;
  QString keyFile;
  int history = 10000;             // messages kept for catch-up, at most
  qint64 historyBytes = 64 << 20;  // and at most this many of their bytes
};

// What the tests make the service do wrong.
struct ProxyFaults {
  QSet<quint64> drop;       // kept for catch-up, never pushed
  QSet<quint64> duplicate;  // pushed twice
  QSet<quint64> holdBack;   // pushed after the serial that follows
  enum class CatchUp { answer, hangUp, ignore } catchUp = CatchUp::answer;
  int segmentBytes = 0;  // a catch-up reply in pieces of this size, a few milliseconds apart
};

// The supervisor proxy service on loopback: gives each published message the next serial,
// pushes it to every connected client and keeps the last ones for catch-up, where a client asks
// for a range of serials with 16 bytes and gets the messages of that range it still has. Lives
// on the thread that makes it, served by that thread's event loop.
class ProxyService {
 public:
  explicit ProxyService(const ProxyOptions& options);
  ~ProxyService();
  ProxyService(const ProxyService&) = delete;
  ProxyService& operator=(const ProxyService&) = delete;

  // Opens both ports; false with a reason when one cannot be opened.
  bool start(QString& error);
  int port() const;
  int catchUpPort() const;

  // The message's serial.
  quint64 publish(type::NetworkMessage message);
  // Pushes bytes to every client as they are.
  void sendRaw(const QByteArray& bytes);
  // As a restarted service: every connection closed, the history gone, serials from `next`.
  void restart(quint64 next = 1);
  void setNextSerial(quint64 next) { _next = next; }
  quint64 nextSerial() const { return _next; }

  ProxyFaults& faults() { return _faults; }
  int clients() const { return int(_clients.size()); }
  // The ranges asked for, in order.
  const QList<QPair<qint64, qint64>>& catchUpRequests() const { return _requests; }

 private:
  void push(const QByteArray& bytes);
  void serveCatchUp(QTcpSocket* socket);
  QByteArray catchUpReply(qint64 first, qint64 last) const;

  ProxyOptions _options;
  ProxyFaults _faults;
  QObject _context;  // the receiver of every connection the service makes
  QWebSocketServer* _server = nullptr;
  QTcpServer* _catchUpServer = nullptr;
  QList<QWebSocket*> _clients;
  // What was published, in its pushed form (unscrambled): as small as it gets, and decoded
  // again only for the few ranges asked for.
  struct Kept {
    quint64 serial;
    QByteArray pushed;
  };
  std::deque<Kept> _history;
  qint64 _historyBytes = 0;
  QByteArray _held;  // a held-back message, pushed after the next
  quint64 _next = 1;
  QList<QPair<qint64, qint64>> _requests;
};

}  // namespace farmsim
