#pragma once

// The proxy client against the simulator's proxy service on free loopback ports, with what the
// client hands on recorded in order.

#include <gtest/gtest.h>

#include <QMutex>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

#include "ProxyService.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnJob.h"

namespace proxytest {

using proxy::KilnSupervisorProxyClient;

inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
  return QTest::qWaitFor(done, ms);
}

// What the client emitted: the lists' changes in the order handed on ("jobs 1,2" with the keys,
// "jobs- 42" with the ids, "workers ...", "workers- ..."), and apart from them the connection
// signals, which come on another thread.
class Recorder : public QObject {
 public:
  explicit Recorder(KilnSupervisorProxyClient& client) {
    const auto keys = [](const type::KilnItemModelData& data) { return data.keys().join(','); };
    const auto ids = [](const QVariantList& list) {
      QStringList texts;
      for (const QVariant& id : list) texts << id.toString();
      return texts.join(',');
    };
    connect(
        &client, &KilnSupervisorProxyClient::jobsUpdated, this,
        [this, keys](const type::KilnItemModelData& data) {
          items << "jobs " + keys(data);
          updates << data;
        },
        Qt::QueuedConnection);
    connect(
        &client, &KilnSupervisorProxyClient::workersUpdated, this,
        [this, keys](const type::KilnItemModelData& data) {
          items << "workers " + keys(data);
          updates << data;
        },
        Qt::QueuedConnection);
    connect(
        &client, &KilnSupervisorProxyClient::jobsRemoved, this,
        [this, ids](const QVariantList& list) { items << "jobs- " + ids(list); },
        Qt::QueuedConnection);
    connect(
        &client, &KilnSupervisorProxyClient::workersRemoved, this,
        [this, ids](const QVariantList& list) { items << "workers- " + ids(list); },
        Qt::QueuedConnection);
    connect(&client, &KilnSupervisorProxyClient::connected, this,
            [this] { connection << "connected"; });
    connect(&client, &KilnSupervisorProxyClient::reconnected, this,
            [this] { connection << "reconnected"; });
    connect(&client, &KilnSupervisorProxyClient::disconnected, this,
            [this] { connection << "disconnected"; });
  }

  QStringList items;
  QList<type::KilnItemModelData> updates;
  QStringList connection;
};

// Qt's debug and warning lines while alive: those of its own lifetime only, not an earlier
// one's.
class QtMessages {
 public:
  QtMessages() {
    {
      QMutexLocker locker(&lock());
      store().clear();
    }
    _previous = qInstallMessageHandler(&QtMessages::collect);
  }
  ~QtMessages() { qInstallMessageHandler(_previous); }
  QtMessages(const QtMessages&) = delete;
  QtMessages& operator=(const QtMessages&) = delete;

  QStringList lines() const {
    QMutexLocker locker(&lock());
    return store();
  }
  int count(const QString& part) const { return int(lines().filter(part).size()); }

 private:
  static QMutex& lock() {
    static QMutex mutex;
    return mutex;
  }
  static QStringList& store() {
    static QStringList lines;
    return lines;
  }
  static void collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    QMutexLocker locker(&lock());
    store() << text;
  }

  QtMessageHandler _previous = nullptr;
};

// A job update whose one row has the key `key`.
inline type::NetworkMessage jobUpdate(const QString& key) {
  type::NetworkMessage message;
  message.type = type::NetworkMessage::jobUpdates;
  type::KilnItemData row;
  row.kind = type::KilnItemData::jobKind;
  auto job = std::make_shared<type::KilnJob>();
  job->name = key;
  row.element = job;
  row.columns.insert(0, key);
  message.updates.insert(key, row);
  return message;
}

class ProxyTest : public testing::Test {
 protected:
  void TearDown() override {
    if (client) client->stop();
    recorder.reset();
    client.reset();
    service.reset();
  }

  void startService(farmsim::ProxyOptions options = {}) {
    options.port = 0;
    options.catchUpPort = 0;
    service = std::make_unique<farmsim::ProxyService>(options);
    QString error;
    ASSERT_TRUE(service->start(error)) << error.toStdString();
  }

  // Short waits, so that the failure paths run quickly.
  KilnSupervisorProxyClient::Options fastOptions() const {
    KilnSupervisorProxyClient::Options options;
    options.catchUpPort = service->catchUpPort();
    options.reconnectDelayMs = 20;
    options.catchUpTimeoutMs = 400;
    options.catchUpAttempts = 2;
    options.catchUpRetryDelayMs = 10;
    return options;
  }

  QUrl url(const char* scheme = "ws") const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(service->port()));
  }

  // The client, connected and known to the service.
  void startClient(const KilnSupervisorProxyClient::Options& options, const QUrl& at = {}) {
    client = std::make_unique<KilnSupervisorProxyClient>(at.isEmpty() ? url() : at, options);
    recorder = std::make_unique<Recorder>(*client);
    ASSERT_TRUE(waitFor(
        [this] { return service->clients() == 1 && recorder->connection.contains("connected"); }));
  }

  // Publishes job updates keyed by their serials; the last serial.
  quint64 publishSerials(int count) {
    quint64 serial = 0;
    for (int i = 0; i < count; ++i)
      serial = service->publish(jobUpdate(QString::number(service->nextSerial())));
    return serial;
  }

  // Waits until the client has handed on this many items.
  ::testing::AssertionResult itemsArrive(qsizetype count) {
    if (waitFor([&] { return recorder->items.size() >= count; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "handed on: " << recorder->items.join(" | ").toStdString();
  }

  std::unique_ptr<farmsim::ProxyService> service;
  std::unique_ptr<KilnSupervisorProxyClient> client;
  std::unique_ptr<Recorder> recorder;
};

}  // namespace proxytest
