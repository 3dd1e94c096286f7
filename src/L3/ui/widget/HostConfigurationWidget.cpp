/*
 * Fills a two-column table with one worker's options. setWorker shows a placeholder row and starts
 * a background read, whose result comes back as a function that stores the map and emits
 * updateRequired; updateTable then draws from that map. A generation number ties each result to
 * the selection that asked for it, so setWorker must raise it before anything else. Failure
 * travels the same way, as a map with a single message row.
 */
#include "ui/widget/HostConfigurationWidget.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ZxConfig.h"
#include "ZxStringList.h"
#include "config/Constants.h"
#include "farm/RecordConversion.h"
#include "type/KilnWorker.h"
#include "util/NewestRead.h"
#include "util/Strings.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace ui::widget {

namespace {

// Gives the free functions and lambdas here a fixed translation context without needing the
// widget.
QString hostText(const char* text) {
  return QCoreApplication::translate("HostConfigurationWidget", text);
}

// The extra height of every filled row, so the fixed-width lines do not touch.
constexpr int rowPadding = 10;

// The default ConfigRead; setConfigRead can replace it, and setWorker copies whichever is set when
// it starts a read.
bool readFromWorker(const QString& worker, ZxConfig& config) {
  return zxworkerconfig(util::toZxString(worker), config);
}

// The worker lists call an active worker idle, running or locked after what its slots do; its
// daemon answers in each of these.
bool daemonUp(const QString& state) {
  static const QStringList up{QStringLiteral("active"), QStringLiteral("idle"),
                              QStringLiteral("running"), QStringLiteral("locked")};
  // Any other state, empty text included, counts as down, and no read is started for it.
  return up.contains(state);
}

}  // namespace

int zxCompareStrings(const ZxString* a, const ZxString* b) {
  if (*a > *b) return 1;
  if (*a < *b) return -1;
  return 0;
}

HostConfigurationWidget::HostConfigurationWidget(QWidget* parent)
    : QWidget(parent), configRead_(readFromWorker), reads_(new util::NewestRead(this)) {
  setObjectName(QStringLiteral("HostConfigurationWidget"));
  resize(669, 595);
  setWindowTitle(hostText("Form"));
  form_.verticalLayout = new QVBoxLayout(this);
  form_.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  QTableWidget* table = form_.hostConfigurationTable = new QTableWidget(this);
  table->setObjectName(QStringLiteral("hostConfigurationTable"));
  table->setColumnCount(2);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  table->setDropIndicatorShown(false);
  table->setDragDropOverwriteMode(false);
  table->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table->setShowGrid(false);
  table->horizontalHeader()->setVisible(false);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setDefaultSectionSize(150);
  table->horizontalHeader()->setStretchLastSection(true);
  form_.verticalLayout->addWidget(table);

  tableSetter_.setTableWidget(table);
  // Queued, so updateTable runs from the event loop after the emit has returned, not inside it.
  connect(this, &HostConfigurationWidget::updateRequired, this,
          &HostConfigurationWidget::updateTable, Qt::QueuedConnection);
}

HostConfigurationWidget::~HostConfigurationWidget() = default;

void HostConfigurationWidget::setWorker(const std::shared_ptr<type::KilnWorker>& worker) {
  // Raised even for a missing or down worker, so an answer still on its way cannot overwrite the
  // message shown below.
  const int generation = ++generation_;
  configMap_.clear();
  QTableWidget* table = form_.hostConfigurationTable;
  // Removes the items but keeps the row count, so rows from a longer earlier configuration remain
  // as empty ones.
  table->clearContents();
  if (!worker || !daemonUp(worker->state)) {
    table->setRowCount(1);
    tableSetter_.setItem(0, hostText("Could not connect to worker."), QString(), false);
    table->resizeColumnToContents(0);
    table->resizeRowsToContents();
    return;
  }
  tableSetter_.setItem(0, hostText("Connecting to worker..."), QString(), false);
  table->resizeColumnToContents(0);

  // Name and reader are copied here so that the background task need not touch the worker object
  // or the widget's members.
  const QString name = worker->name;
  const ConfigRead read = configRead_;
  const QPointer<HostConfigurationWidget> self(this);
  reads_->start([name, read, self, generation]() -> std::function<void()> {
    // QMap iterates in key order, and that decides the order of the table's rows.
    QMap<QString, QString> map;
    ZxConfig config;
    bool answered = false;
    {
      // For this thread's requests only: the process-wide time-out is left alone.
      ZxRequestTimeout timeout(config::constants::supervisorTimeoutShort);
      answered = read(name, config);
    }
    if (answered) {
      ZxStringList names;
      for (int i = 0; i < config.order().length(); ++i)
        names.append(new ZxString(*config.order().get(i)));
      names.sort(zxCompareStrings);
      for (int i = 0; i < names.length(); ++i)
        map.insert(farm::zxText(*names.get(i)), farm::zxText(config.option(*names.get(i))));
    } else {
      // The message takes the place of an option name, so updateTable needs no separate failure
      // case.
      map.insert(hostText("Could not connect to worker."), QString());
    }
    return [self, generation, map = std::move(map)] {
      // Drops the result if the widget is gone or a newer selection was made: a read started as
      // generation 1 is ignored once generation_ is 2.
      if (!self || self->generation_ != generation) return;
      self->configMap_ = map;
      emit self->updateRequired();
    };
  });
}

void HostConfigurationWidget::updateTable() {
  QTableWidget* table = form_.hostConfigurationTable;
  table->setUpdatesEnabled(false);
  int row = 0;
  for (auto it = configMap_.cbegin(); it != configMap_.cend(); ++it, ++row)
    tableSetter_.setItem(row, it.key(), it.value(), false);
  // Lines of one font are all as high: one measure serves every row unless a text breaks.
  bool oneLine = true;
  // Stops at the first key or value that contains a line break.
  for (auto it = configMap_.cbegin(); oneLine && it != configMap_.cend(); ++it)
    oneLine = !it.key().contains(QLatin1Char('\n')) && !it.value().contains(QLatin1Char('\n'));
  if (oneLine && !configMap_.isEmpty()) {
    // Row 0 is measured afresh before the padding is added, so repeated updates do not pile it up:
    // a measured 20 gives 30 each time.
    table->resizeRowToContents(0);
    const int height = table->rowHeight(0) + rowPadding;
    for (row = 0; row < configMap_.size(); ++row) table->setRowHeight(row, height);
    // Continues with the row index where the loop above stopped, so only the leftover rows beyond
    // the map are sized here, without padding.
    for (; row < table->rowCount(); ++row) table->resizeRowToContents(row);
  } else {
    // Reached for an empty map or a text with line breaks. All rows return to their natural height
    // first, and then each filled one gets its own padding.
    table->resizeRowsToContents();
    for (row = 0; row < configMap_.size(); ++row)
      table->setRowHeight(row, table->rowHeight(row) + rowPadding);
  }
  table->resizeColumnToContents(0);
  table->setUpdatesEnabled(true);
}

}  // namespace ui::widget
