#pragma once

#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <memory>

namespace config {

// What the process decides once and does not store as a setting: the process settings (the log
// file path and the resources folder among them) and the supervisor address in use; the
// configuration subsystem adds the command line, the fonts and the central-preference flags.
class InternalConfigManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<InternalConfigManager> me();

  // The process setting under key; a key never set is a failed assertion.
  static QString config(const QString& key);
  static void setConfig(const QString& key, const QString& value);

  // The supervisor address last stored; empty until one has been.
  static QString supervisorAddress();
  static void setSupervisorAddress(const QString& address);

 signals:
  void supervisorAddressUpdated(const QString& address);

 private:
  InternalConfigManager();

  mutable QReadWriteLock _lock;
  QMap<QString, QString> _settings;
  QString _supervisorAddress;
};

}  // namespace config
