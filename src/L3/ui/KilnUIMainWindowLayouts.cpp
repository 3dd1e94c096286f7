// The View menu's Layout sub-menu: the built-in and user layouts, saving and removing.

#include <QMenu>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/LayoutManager.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/AskPermissionAndRun.h"
#include "ui/dialog/RemoveLayoutDialog.h"
#include "util/SourcePath.h"
#include "util/Username.h"

namespace ui {

// Builds the whole menu anew, so saving and removing layouts both end by calling it. The built-in
// layouts come first, then the user's, then the tools.
void KilnUIMainWindow::configureLayouts() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  QMenu* menu = _form->menuLayout;
  menu->clear();
  for (const QString& context : {config::constants::uiLayoutContextNameBuiltIn,
                                 config::constants::uiLayoutContextNameUser}) {
    menu->addSection(QStringLiteral("%1 Layouts").arg(context));
    for (const QString& name : LayoutManager::layoutNames(context)) {
      // The context and name are captured by value, because the loop variables are gone by the
      // time an action is triggered.
      connect(menu->addAction(name), &QAction::triggered, this,
              [this, context, name] { applyLayout(context, name); });
    }
  }
  menu->addSection(QStringLiteral("Tools"));
  connect(menu->addAction(QStringLiteral("Save Layout")), &QAction::triggered, this,
          &KilnUIMainWindow::saveCurrentLayout);
  connect(menu->addAction(QStringLiteral("Remove Layout(s)")), &QAction::triggered, this,
          [this] { removeLayouts(); });
}

void KilnUIMainWindow::removeLayouts() {
  QStringList names;
  {
    // The inner scope destroys the picker before the permission question is asked; only the chosen
    // names outlive it.
    dialog::RemoveLayoutDialog picker;
    if (picker.exec() != QDialog::Accepted) return;
    names = picker.selectedLayouts();
  }
  if (names.isEmpty()) return;
  // Two names "a" and "b" give "Removing layouts a, b", a single one "Removing layout a".
  const QString plural = names.size() > 1 ? QStringLiteral("s") : QString();
  dialog::askPermissionAndRun(
      QStringLiteral("Remove layout%1?").arg(plural),
      QStringLiteral("Removing layout%1 %2").arg(plural, names.join(QStringLiteral(", "))),
      QStringLiteral("Are you sure?"), QStringLiteral("showDialog/KILNUI_REMOVE_LAYOUTS"),
      [this, names] {
        // Without a store nothing is removed, but the list and the menu are still refreshed.
        if (const auto store = config::IPreferenceStore::store()) {
          for (const QString& name : names) store->removeLayout(util::username(), name);
        }
        // Has to come before the menu is rebuilt, as configureLayouts() takes its names from
        // LayoutManager.
        LayoutManager::updateUserLayouts();
        configureLayouts();
      });
}

}  // namespace ui
