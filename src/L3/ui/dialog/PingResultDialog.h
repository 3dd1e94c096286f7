#pragma once

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QString>
#include <atomic>

class QDialogButtonBox;
class QTableWidget;
class QVBoxLayout;

namespace ui::dialog {

// Pings workers one after the other on a thread of the global pool while shown, one table row
// per worker as its reply comes in. Hiding it stops the run before the next worker and returns
// only once the run has ended, so the dialog never goes while the run still uses it.
class PingResultDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PingResultDialog(QList<QString> workerNames, QWidget* parent = nullptr);
  ~PingResultDialog() override;

  // The run: on the pool thread; rows reach the table on the dialog's thread.
  void runPings();
  // Whether a run was started and has returned.
  bool runFinished() const { return started_ && future_.isFinished(); }

  QTableWidget* pingDataTable() const { return pingDataTable_; }
  QDialogButtonBox* buttonBox() const { return buttonBox_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fillRow(int row, const QStringList& cells);
  void waitForRun();

  const QList<QString> workerNames_;
  std::atomic<bool> stopRequested_{false};
  bool started_ = false;
  QFuture<void> future_;
  QVBoxLayout* verticalLayout_ = nullptr;
  QTableWidget* pingDataTable_ = nullptr;
  QDialogButtonBox* buttonBox_ = nullptr;
};

}  // namespace ui::dialog
