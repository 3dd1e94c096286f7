#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace ui::widget {

// Opens the modification form for the listed jobs. The form itself is not here yet: until it
// is, modifyJobs() hands the ids to the installed form (tests, or the form when it comes) and
// reports "Could not modify job" when there is none.
class ModifyJobWidget : public QWidget {
 public:
  using Form = std::function<void(const QList<QString>& jobIds, QWidget* parent)>;

  explicit ModifyJobWidget(const QList<QString>& jobIds, QWidget* parent = nullptr);

  // Does nothing for an empty list.
  void modifyJobs();

  // Returns the form it replaces; an empty one removes it.
  static Form setForm(Form form);

 private:
  QList<QString> _jobIds;
};

}  // namespace ui::widget
