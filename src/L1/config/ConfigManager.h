#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "config/IConfig.h"

namespace config {

// The process-wide registry of configuration entries by area and key. Built on first use with
// the internal entries (supervisor override, log and Tracker entries); init() registers the
// general entries with one back end for the process (central preferences when usable and state
// is kept, else the local settings file); kilnSpecificInit() the administrator flag; config()
// registers on demand any catalogue entry no step registered. Lives on the GUI thread.
class ConfigManager : public QObject {
  Q_OBJECT

 public:
  using Catalog = QMap<QString, QMap<QString, std::shared_ptr<IConfig>>>;

  static std::shared_ptr<ConfigManager> me();

  static void init();
  static void kilnSpecificInit();
  // Rebuilds the registry: internal entries, init(), and the administrator flag when it was
  // registered. Entries held elsewhere live on but are no longer the registered ones.
  static void reset();
  static void addConfig(const std::shared_ptr<IConfig>& entry);
  static bool contains(const type::ConfigDetail& detail);
  // The registered entry; a catalogue entry with a default is registered first when missing.
  static std::shared_ptr<IConfig>& config(const type::ConfigDetail& detail);
  static Catalog& catalog();
  // Drops the synchronisation init() scheduled, for tests whose stores must stay as they made
  // them: a registry rebuilt in one test would otherwise write into the next one's tables.
  static void cancelSynchronise();

  void checkConfig(const type::ConfigDetail& detail, const QString& file, int line);

 private:
  explicit ConfigManager(QObject* parent = nullptr);

  void internalInit();
  void addConfigs();
  void addKilnConfigs();
  // Gives the three log entries their central "_SYNC" sources while central preferences are on.
  static void synchronise();
  std::shared_ptr<IConfig> add(const type::ConfigDetail& detail);

  Catalog _catalog;
  std::shared_ptr<IConfig> _prototype;
  bool _kilnConfigs = false;
  // One pending synchronisation at most, 100 ms after the latest init().
  QTimer* _synchroniseTimer = nullptr;
};

}  // namespace config
