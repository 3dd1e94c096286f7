#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include "type/ExternalViewer.h"

class QDialogButtonBox;
class QTableWidget;
class QToolButton;

namespace ui::dialog {

// The list of external viewers, one row each with a tick for enabled: add, edit (double click)
// and remove them. Works on its own copy; the caller takes externalViewers() after it closed.
class ConfigureExternalViewersDialog : public QDialog {
  Q_OBJECT

 public:
  ConfigureExternalViewersDialog(const QMap<QString, type::ExternalViewer>& viewers,
                                 QWidget* parent = nullptr);

  void updateExternalViewerTable();
  // The viewers, ticks copied in.
  QMap<QString, type::ExternalViewer> externalViewers();

  QTableWidget* table() const { return table_; }
  QToolButton* addButton() const { return addButton_; }
  QToolButton* removeButton() const { return removeButton_; }
  QDialogButtonBox* buttonBox() const { return buttonBox_; }

 private:
  void addViewer();
  void removeViewers();
  void editViewer(int row);
  // Ticks live only in the check boxes: copied before a rebuild so that none is lost.
  void copyTicks();

  QMap<QString, type::ExternalViewer> viewers_;
  QTableWidget* table_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QToolButton* removeButton_ = nullptr;
  QDialogButtonBox* buttonBox_ = nullptr;
};

}  // namespace ui::dialog
