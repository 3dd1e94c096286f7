#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;
class QVBoxLayout;

namespace ui::dialog {

// Lists the window layouts the login user saved in the central preference store, for picking
// the ones to remove. Empty while central preferences are off; an empty login name is the
// store's failed assertion, which leaves the constructor.
class RemoveLayoutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RemoveLayoutDialog(QWidget* parent = nullptr);

  // The names of the selected rows, in the order the list reports its selected items.
  QStringList selectedLayouts() const;

  QListWidget* layoutList() const { return _layoutList; }
  QDialogButtonBox* buttonBox() const { return _buttonBox; }

 private:
  QVBoxLayout* _verticalLayout = nullptr;
  QListWidget* _layoutList = nullptr;
  QDialogButtonBox* _buttonBox = nullptr;
};

}  // namespace ui::dialog
