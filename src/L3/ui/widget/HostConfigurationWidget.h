#pragma once

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/widget/TableItemSetter.h"

class QTableWidget;
class QVBoxLayout;
class ZxConfig;
class ZxString;

namespace type {
class KilnWorker;
}
namespace util {
class NewestRead;
}

namespace ui::widget {

// 1, -1 or 0 as the first orders after, before or with the second.
int zxCompareStrings(const ZxString* a, const ZxString* b);

// The configuration of one worker as a table of option names and values, asked of the worker
// itself on the global pool with a request time-out of its own. Only the newest selection's
// answer is shown: one read runs at a time, the newest waits, and what an older selection
// brings back is dropped.
class HostConfigurationWidget : public QWidget {
  Q_OBJECT

 public:
  // Reads the named worker's configuration on a pool thread; false when it did not answer.
  using ConfigRead = std::function<bool(const QString& worker, ZxConfig& config)>;

  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QTableWidget* hostConfigurationTable = nullptr;
  };

  explicit HostConfigurationWidget(QWidget* parent = nullptr);
  ~HostConfigurationWidget() override;

  const Form& form() const { return form_; }
  void setWorker(const std::shared_ptr<type::KilnWorker>& worker);
  // The read against the farm (the default) or a test's.
  void setConfigRead(ConfigRead read) { configRead_ = std::move(read); }

 signals:
  void updateRequired();

 public slots:
  void updateTable();

 private:
  Form form_;
  TableItemSetter tableSetter_;
  QMap<QString, QString> configMap_;
  ConfigRead configRead_;
  util::NewestRead* reads_ = nullptr;
  int generation_ = 0;
};

}  // namespace ui::widget
