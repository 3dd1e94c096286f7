#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include "type/KilnItemData.h"

namespace proxy {

// The client of the supervisor proxy service, which pushes job and worker changes. Stands in
// until the client itself lands: it keeps its address and never connects, so it emits nothing
// of its own; the signals are the ones listeners bind to.
class KilnSupervisorProxyClient : public QObject {
  Q_OBJECT

 public:
  explicit KilnSupervisorProxyClient(const QUrl& url, QObject* parent = nullptr)
      : QObject(parent), _url(url) {}

  const QUrl& url() const { return _url; }
  void stop() { _stopped = true; }
  bool isStopped() const { return _stopped; }

 signals:
  void connected();
  void disconnected();
  void reconnected();
  void jobsUpdated(QMap<QString, type::KilnItemData> jobs);
  void workersUpdated(QMap<QString, type::KilnItemData> workers);
  void jobsRemoved(QList<QVariant> ids);
  void workersRemoved(QList<QVariant> ids);

 private:
  QUrl _url;
  bool _stopped = false;
};

}  // namespace proxy
