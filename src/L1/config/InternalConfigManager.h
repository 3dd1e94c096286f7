#pragma once

#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <memory>

namespace config {

// What the process decides once and does not store as a setting. For now only the process
// settings (the log file path among them); the configuration subsystem adds the command line,
// the fonts, the supervisor address and the central-preference flags.
class InternalConfigManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<InternalConfigManager> me();

  // The process setting under key; a key never set is a failed assertion.
  static QString config(const QString& key);
  static void setConfig(const QString& key, const QString& value);

 private:
  InternalConfigManager();

  mutable QReadWriteLock _lock;
  QMap<QString, QString> _settings;
};

}  // namespace config
