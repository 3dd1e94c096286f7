#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace ui::dialog {

struct PingDetailsForm;

// Pings the supervisor while it is constructed, on the calling thread under the wait cursor
// (5000 ms at most, for this request only), and shows its version, build, platform and
// addresses, or why not.
class PingSupervisorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PingSupervisorDialog(QWidget* parent = nullptr);
  ~PingSupervisorDialog() override;

  QLabel* failureLabel() const;
  QWidget* detailsFrame() const;
  QLabel* versionLabel() const;
  QLabel* platformLabel() const;
  QLabel* ipAddressLabel() const;
  QLabel* macAddressLabel() const;

 protected:
  // Fixed at the size it is shown with.
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<PingDetailsForm> form_;
};

}  // namespace ui::dialog
