/*
 * Turns a list of job ids into one modification dialog. modifyJobs() loads a plug-in from the
 * first id, replaces it with a copy, gives that copy all the ids, cuts its basic pages down to the
 * modifiable arguments and runs it. An installed opener takes over before anything is loaded.
 */
#include "ui/widget/ModifyJobWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QSet>

#include "exception/EbzAssert.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/dialog/Prompter.h"
#include "util/SourcePath.h"

namespace ui::widget {
namespace {

// A static inside the function is built at first use, so setForm() can be called at any time, even
// during start-up.
ModifyJobWidget::Opener& installed() {
  static ModifyJobWidget::Opener opener;
  return opener;
}

}  // namespace

ModifyJobWidget::ModifyJobWidget(const QList<QString>& jobIds, QWidget* parent)
    : QWidget(parent), _jobIds(jobIds) {
  setObjectName(QStringLiteral("ModifyJobWidget"));
  resize(802, 518);
  _form.gridLayout = new QGridLayout(this);
  _form.gridLayout->setObjectName(QStringLiteral("gridLayout"));
  _form.label = new QLabel(this);
  _form.label->setObjectName(QStringLiteral("label"));
  _form.gridLayout->addWidget(_form.label, 0, 0, 1, 1);
  setWindowTitle(tr("Form"));
  _form.label->setText(tr("TextLabel"));
}

ModifyJobWidget::~ModifyJobWidget() = default;

void ModifyJobWidget::modifyJobs() {
  using plugin::impl::SubmissionPlugin;
  if (_jobIds.isEmpty()) return;
  // Called through a copy, so an opener that calls setForm() while it runs does not destroy
  // itself.
  if (const Opener opener = installed()) {
    opener(_jobIds, parentWidget());
    return;
  }
  bool number = false;
  // Only a whole decimal number counts: "12" loads job 12, while "12.3" falls back to 0.
  int id = _jobIds.first().toInt(&number, 10);
  if (!number) id = 0;
  _plugin = SubmissionPlugin::loadExistingJob(id, true);
  if (!_plugin) {
    dialog::Prompter::current().information(
        parentWidget(), tr("Could not modify job"),
        tr("Could not modify job.\n\nThis is most probably because it does not contain "
           "'package.submitType' or it is an unsupported type.\n\nIf this job was submitted "
           "using a different app try modifying it there."));
    return;
  }
  // Copied before the original is closed. The assignment below then drops this object's hold on
  // the original, so plugin() returns the copy.
  std::shared_ptr<SubmissionPlugin> copy = _plugin->copy();
  _plugin->close();
  _plugin = std::move(copy);
  EBZ_ASSERT(_plugin != nullptr,
             QStringLiteral("Could not copy submission plugin for modification"));
  _plugin->setModify(true);
  _plugin->setJobIds(_jobIds);

  // The same for every plug-in; taken once, from the first copy.
  static const QSet<QString> modifiable = [this] {
    const QStringList names = _plugin->modifyRequiredFields();
    return QSet<QString>(names.cbegin(), names.cend());
  }();
  SubmissionPlugin::PageMap pages;
  // With only "b" modifiable, a page holding "a" and "b" keeps "b", and a page holding just "a" is
  // left out.
  for (const auto& [pageName, page] : _plugin->basicPages()) {
    plugin::Argument::ArgumentMap kept;
    for (const auto& [name, argument] : page)
      if (modifiable.contains(name)) kept.insert(name, argument);
    if (!kept.isEmpty()) pages.insert(pageName, kept);
  }
  _plugin->setBasicPages(pages);
  _plugin->run(QVariant());
}

ModifyJobWidget::Opener ModifyJobWidget::setForm(Opener opener) {
  // After the swap the parameter holds the former opener, which is what the caller gets back.
  std::swap(installed(), opener);
  return opener;
}

}  // namespace ui::widget
