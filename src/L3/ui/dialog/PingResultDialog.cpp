/*
 * Builds a table with a row per worker and fills it from a background run. The first show starts
 * runPings on the global thread pool; it pings in list order and posts the cells of a finished
 * ping back to the dialog's thread, where fillRow writes them. The two threads share the constant
 * name list and the atomic stop flag, so no lock is needed. Hiding or destroying the dialog raises
 * that flag and then waits for the future.
 */
#include "ui/dialog/PingResultDialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QPromise>
#include <QRegularExpression>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>

#include "util/Strings.h"
#include "zxquery.h"

namespace ui::dialog {

PingResultDialog::PingResultDialog(QList<QString> workerNames, QWidget* parent)
    : QDialog(parent), workerNames_(std::move(workerNames)) {
  setObjectName(QStringLiteral("PingResultDialog"));
  resize(754, 300);
  setMaximumHeight(800);
  setWindowTitle(tr("Ping Workers"));
  verticalLayout_ = new QVBoxLayout(this);
  verticalLayout_->setObjectName(QStringLiteral("verticalLayout"));
  pingDataTable_ = new QTableWidget(this);
  pingDataTable_->setObjectName(QStringLiteral("pingDataTable"));
  pingDataTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pingDataTable_->setTabKeyNavigation(false);
  pingDataTable_->setDropIndicatorShown(false);
  pingDataTable_->setDragDropOverwriteMode(false);
  pingDataTable_->setShowGrid(false);
  pingDataTable_->setSortingEnabled(false);
  pingDataTable_->setWordWrap(false);
  pingDataTable_->setCornerButtonEnabled(true);
  pingDataTable_->setColumnCount(7);
  pingDataTable_->setHorizontalHeaderLabels({tr("Host"), tr("Ping"), tr("Kiln Version"),
                                             tr("Build"), tr("Platform"), tr("IP"), tr("MAC")});
  pingDataTable_->horizontalHeader()->setVisible(true);
  pingDataTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  pingDataTable_->verticalHeader()->setVisible(false);
  pingDataTable_->verticalHeader()->setDefaultSectionSize(25);
  verticalLayout_->addWidget(pingDataTable_);
  buttonBox_ = new QDialogButtonBox(this);
  buttonBox_->setObjectName(QStringLiteral("buttonBox"));
  buttonBox_->setOrientation(Qt::Horizontal);
  buttonBox_->setStandardButtons(QDialogButtonBox::Close);
  verticalLayout_->addWidget(buttonBox_);
  connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  pingDataTable_->setRowCount(static_cast<int>(workerNames_.size()));
  for (int row = 0; row < workerNames_.size(); ++row) {
    // Items are created for the whole grid up front, because fillRow and the two lines below use
    // item() without a null test.
    for (int column = 0; column < 7; ++column)
      pingDataTable_->setItem(row, column, new QTableWidgetItem);
    pingDataTable_->item(row, 0)->setText(workerNames_.at(row));
    pingDataTable_->item(row, 1)->setText(tr("Pinging..."));
  }
}

PingResultDialog::~PingResultDialog() {
  // Destroyed without being hidden first: the run still must not outlive it.
  stopRequested_ = true;
  // A plain blocking wait is enough here: row updates still queued for this object are dropped
  // when it is destroyed.
  if (started_) future_.waitForFinished();
}

void PingResultDialog::runPings() {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (int row = 0; row < workerNames_.size() && !stopRequested_; ++row) {
    ZxString reply;
    QElapsedTimer timer;
    timer.start();
    const bool pinged = zxworkerping(util::toZxString(workerNames_.at(row)), reply);
    QStringList cells{tr("%1ms").arg(timer.elapsed())};
    if (!pinged) {
      cells[0] = tr("timeout");
    } else {
      const QStringList words = QString::fromUtf8(reply.value(), reply.length()).split(blanks);
      // Words 2, 3 and 4 go before words 0 and 1 to match the headers. The reply "a b 1.0 77
      // linux" fills columns 2 to 6 with 1.0, 77, linux, a, b. A shorter or empty reply leaves
      // those columns blank.
      if (words.size() < 5)
        cells[0] = tr("invalid");
      else
        cells << words.at(2) << words.at(3) << words.at(4) << words.at(0) << words.at(1);
    }
    // Widgets may be touched only on their own thread, so the lambda carries its own copy of the
    // cells and runs there later.
    QMetaObject::invokeMethod(
        this, [this, row, cells] { fillRow(row, cells); }, Qt::QueuedConnection);
  }
}

void PingResultDialog::fillRow(int row, const QStringList& cells) {
  // Cell 0 belongs in column 1, since column 0 keeps the worker's name. A one-cell result such as
  // "timeout" changes just the Ping column.
  for (int i = 0; i < cells.size(); ++i) pingDataTable_->item(row, 1 + i)->setText(cells.at(i));
}

void PingResultDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // One run per dialog: showing it again keeps the rows as they are.
  if (started_) return;
  started_ = true;
  // The promise belongs to the task, so finishing it touches nothing of the dialog.
  auto promise = std::make_shared<QPromise<void>>();
  future_ = promise->future();
  // Started before the task is queued, so that finish() on the pool thread cannot come first.
  promise->start();
  QThreadPool::globalInstance()->start([this, promise] {
    runPings();
    promise->finish();
  });
}

void PingResultDialog::hideEvent(QHideEvent* event) {
  // Raised before the wait; otherwise the wait would last through the remaining workers.
  stopRequested_ = true;
  waitForRun();
  QDialog::hideEvent(event);
}

void PingResultDialog::waitForRun() {
  if (!started_ || future_.isFinished()) return;
  // Events keep running meanwhile: rows still arrive and the window repaints.
  QEventLoop loop;
  QFutureWatcher<void> watcher;
  connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future_);
  // Tested again because the run may have ended since the first test. A later end still quits the
  // loop, as the watcher reports it through an event.
  if (!future_.isFinished()) loop.exec();
}

}  // namespace ui::dialog
