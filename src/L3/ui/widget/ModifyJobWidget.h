#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;

namespace plugin::impl {
class SubmissionPlugin;
}

namespace ui::widget {

// Starts the modification of jobs on the farm; never shown itself. modifyJobs() loads the first
// job into its submission plug-in, keeps a copy of it whose standard pages hold only what a
// modification can change, and runs that copy's dialog modally in modify mode for all the jobs.
// GUI thread.
class ModifyJobWidget : public QWidget {
  Q_OBJECT

 public:
  // Takes the place of modifyJobs() (tests of its callers).
  using Opener = std::function<void(const QList<QString>& jobIds, QWidget* parent)>;

  explicit ModifyJobWidget(const QList<QString>& jobIds, QWidget* parent = nullptr);
  ~ModifyJobWidget() override;

  // Does nothing for an empty list; returns when the dialog is closed.
  void modifyJobs();

  // The copy that was run; empty before modifyJobs() or when no plug-in came back.
  const std::shared_ptr<plugin::impl::SubmissionPlugin>& plugin() const { return _plugin; }

  // Returns the opener it replaces; an empty one restores modifyJobs() itself.
  static Opener setForm(Opener opener);

 private:
  struct Form {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
  };

  QList<QString> _jobIds;
  std::shared_ptr<plugin::impl::SubmissionPlugin> _plugin;
  Form _form;
};

}  // namespace ui::widget
