#include "ui/widget/ModifyJobWidget.h"

#include "ui/dialog/Prompter.h"

namespace ui::widget {
namespace {

ModifyJobWidget::Form& installed() {
  static ModifyJobWidget::Form form;
  return form;
}

}  // namespace

ModifyJobWidget::ModifyJobWidget(const QList<QString>& jobIds, QWidget* parent)
    : QWidget(parent), _jobIds(jobIds) {}

void ModifyJobWidget::modifyJobs() {
  if (_jobIds.isEmpty()) return;
  if (const Form form = installed()) {
    form(_jobIds, parentWidget());
    return;
  }
  dialog::Prompter::current().warning(nullptr, tr("Modify Job"), tr("Could not modify job"));
}

ModifyJobWidget::Form ModifyJobWidget::setForm(Form form) {
  std::swap(installed(), form);
  return form;
}

}  // namespace ui::widget
