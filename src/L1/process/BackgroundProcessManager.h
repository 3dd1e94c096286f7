#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace process {

// Functions run again and again at a fixed interval on the GUI thread, each from its own timer,
// registered under a category and a name. A periodic function must be short, or hand its work
// to a pool.
class BackgroundProcessManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<BackgroundProcessManager> me();
  ~BackgroundProcessManager() override;

  // Replaces what runs under the category and name.
  static void addBackgroundProcess(const QString& category, const QString& name,
                                   const std::function<void()>& function, int intervalMs);
  static void removeBackgroundProcess(const QString& category, const QString& name);
  // The interval of what runs under the category and name; -1 when nothing does.
  static int interval(const QString& category, const QString& name);

  void addBackgroundProcess_(const QString& category, const QString& name,
                             const std::function<void()>& function, int intervalMs);
  // False when nothing was registered under the category and name.
  bool removeBackgroundProcess_(const QString& category, const QString& name);

 private:
  BackgroundProcessManager() = default;
  void tick(const QString& category, const QString& name);

  struct Entry {
    std::function<void()> function;
    QTimer* timer = nullptr;
  };
  QMap<QString, QMap<QString, Entry>> _processes;
};

}  // namespace process
