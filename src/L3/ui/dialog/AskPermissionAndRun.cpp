/*
 * Puts a Yes/No question in front of an action, or runs the action directly once the stored
 * setting says not to ask. The setting is read anew on each call.
 */
#include "ui/dialog/AskPermissionAndRun.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>

#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"

namespace ui::dialog {

void askPermissionAndRun(const QString& title, const QString& text, const QString& informativeText,
                         const QString& settingsKey, const std::function<void()>& action) {
  EBZ_ASSERT(static_cast<bool>(action), QStringLiteral("No action to run after asking"));
  const bool ask =
      config::InternalConfigManager::settings(false)->value(settingsKey, true).toBool();
  if (!ask) {
    action();
    return;
  }
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  box.setInformativeText(informativeText);
  auto* dontAsk = new QCheckBox(QObject::tr("Don't show this message again (assume yes)"));
  box.setCheckBox(dontAsk);
  QObject::connect(dontAsk, &QCheckBox::stateChanged, [settingsKey](int state) {
    // Ticking the box stores false and clearing it again stores true, while the question is still
    // open.
    config::InternalConfigManager::settings(false)->setValue(settingsKey, state != Qt::Checked);
  });
  // Any answer other than Yes, including closing the box, leaves the action unrun.
  if (box.exec() == QMessageBox::Yes) action();
}

}  // namespace ui::dialog
