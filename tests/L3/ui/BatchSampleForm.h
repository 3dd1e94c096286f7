#pragma once

// The command-line batch sample's form, as the Submit menu offers it, registered while the test
// lives so that jobs loaded from files find it, and submitted as a user does: its range typed,
// Submit clicked. The caller answers the box that names the submitted job (a FakePrompter).

#include <QPushButton>
#include <QVariant>
#include <memory>

#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/SubmissionView.h"

namespace kilntest {

class BatchSampleForm {
 public:
  BatchSampleForm()
      : _form(std::make_shared<plugin::impl::SubmissionPlugin>(
            QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/cmdrange.py"))) {
    _form->processPlugin();
    registered().insert(_form->name(), _form);
  }
  ~BatchSampleForm() { registered().remove(_form->name()); }
  BatchSampleForm(const BatchSampleForm&) = delete;
  BatchSampleForm& operator=(const BatchSampleForm&) = delete;

  plugin::impl::SubmissionPlugin& form() { return *_form; }
  QString range() const { return _form->allPages().value(basics).value(rangeName)->stringValue(); }

  // The id of the job submitted with that range; 0 when none was.
  int submit(const QString& range) {
    _form->run(QVariant());
    ui::SubmissionView* view = _form->view();
    if (!view) return 0;
    _form->allPages().value(basics).value(rangeName)->setStringValue(range, true);
    auto* button = view->findChild<QPushButton*>(QStringLiteral("submitButton"));
    if (!button || !button->isEnabled()) return 0;
    button->click();
    const QVariantList result = _form->getLastResult();
    return result.isEmpty() ? 0 : result.first().toMap().value(QStringLiteral("id")).toInt();
  }

 private:
  static plugin::PluginManager::PluginMap& registered() {
    return plugin::PluginManager::me()->plugins(QStringLiteral("menu"),
                                                config::constants::pluginTypeSubmission);
  }

  inline static const QString basics = QStringLiteral("Kiln Basics");
  inline static const QString rangeName = QStringLiteral("Range");
  std::shared_ptr<plugin::impl::SubmissionPlugin> _form;
};

}  // namespace kilntest
