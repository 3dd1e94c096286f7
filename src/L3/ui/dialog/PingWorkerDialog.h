#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace ui::dialog {

struct PingDetailsForm;

// Pings this machine's worker daemon ("localhost") while it is constructed, on the calling
// thread under the wait cursor (5000 ms at most, for this request only), and shows its version,
// build and platform, or why not.
class PingWorkerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PingWorkerDialog(QWidget* parent = nullptr);
  ~PingWorkerDialog() override;

  QLabel* failureLabel() const;
  QWidget* detailsFrame() const;
  QLabel* versionLabel() const;
  QLabel* platformLabel() const;

 protected:
  // Fixed at the size it is shown with.
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<PingDetailsForm> form_;
};

}  // namespace ui::dialog
