/*
 * Fills a list with the user's saved layout names once, at construction, and reports which are
 * selected. It removes nothing itself: the caller runs the dialog, checks that it was accepted and
 * then acts on selectedLayouts().
 */
#include "ui/dialog/RemoveLayoutDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "config/IPreferenceStore.h"
#include "util/Username.h"

namespace ui::dialog {

RemoveLayoutDialog::RemoveLayoutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RemoveLayoutDialog"));
  resize(202, 300);
  setWindowTitle(tr("Remove Layouts"));
  _verticalLayout = new QVBoxLayout(this);
  _verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  _layoutList = new QListWidget(this);
  _layoutList->setObjectName(QStringLiteral("layoutList"));
  _layoutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _layoutList->setDropIndicatorShown(false);
  // Lets several layouts be picked at once, with Ctrl or Shift.
  _layoutList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  _verticalLayout->addWidget(_layoutList);
  _buttonBox = new QDialogButtonBox(this);
  _buttonBox->setObjectName(QStringLiteral("buttonBox"));
  _buttonBox->setOrientation(Qt::Horizontal);
  _buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  _verticalLayout->addWidget(_buttonBox);
  connect(_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The names are read a single time; layouts saved while the dialog is open do not appear.
  if (const auto store = config::IPreferenceStore::store()) {
    for (const QString& name : store->layoutNamesForUser(util::username()))
      _layoutList->addItem(name);
  }
}

// Reads the live selection, which Cancel does not clear, so the dialog's result must be checked
// first. With nothing selected the list is empty.
QStringList RemoveLayoutDialog::selectedLayouts() const {
  QStringList names;
  for (const QListWidgetItem* item : _layoutList->selectedItems()) names.append(item->text());
  return names;
}

}  // namespace ui::dialog
