#pragma once

// The simulated farm's changes pushed by its proxy service on free ports of 127.0.0.1, and a
// client of the application that receives them.

#include <QString>
#include <QTest>
#include <QUrl>
#include <memory>

#include "ProxyFeed.h"
#include "ProxyService.h"
#include "proxy/KilnSupervisorProxyClient.h"

namespace kilntest {

class FarmPushes {
 public:
  FarmPushes() = default;
  FarmPushes(const FarmPushes&) = delete;
  FarmPushes& operator=(const FarmPushes&) = delete;
  ~FarmPushes() { stop(); }

  // False, with the reason in `error`, when the service does not start or the client is not
  // connected within 15 s.
  bool start(farmsim::Farm& farm, QString& error) {
    farmsim::ProxyOptions options;
    options.port = 0;
    options.catchUpPort = 0;
    service = std::make_unique<farmsim::ProxyService>(options);
    if (!service->start(error)) return false;
    feed = std::make_unique<farmsim::ProxyFeed>(farm, *service);
    proxy::KilnSupervisorProxyClient::Options clientOptions;
    clientOptions.catchUpPort = service->catchUpPort();
    client = std::make_unique<proxy::KilnSupervisorProxyClient>(
        QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(service->port())), clientOptions);
    if (QTest::qWaitFor([this] { return service->clients() == 1; }, 15000)) return true;
    error = QStringLiteral("the client did not connect to the proxy service");
    return false;
  }

  // The client first: it goes before the service it listens to.
  void stop() {
    if (client) client->stop();
    client.reset();
    feed.reset();
    service.reset();
  }

  std::unique_ptr<farmsim::ProxyService> service;
  std::unique_ptr<farmsim::ProxyFeed> feed;
  std::unique_ptr<proxy::KilnSupervisorProxyClient> client;
};

}  // namespace kilntest
