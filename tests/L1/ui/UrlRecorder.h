#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace kilntest {

// Takes the URLs of one scheme that the application asks the desktop to open, while alive.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  explicit UrlRecorder(const QString& scheme) : _scheme(scheme) {
    QDesktopServices::setUrlHandler(_scheme, this, "open");
  }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(_scheme); }

  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.append(url); }

 private:
  QString _scheme;
};

}  // namespace kilntest
