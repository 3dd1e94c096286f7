#pragma once

#include <QList>
#include <QString>

class QDialog;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace ui::dialog {

// The form the supervisor and local-worker ping dialogs share: a failure text, a frame of name
// and value rows, and a Close button.
struct PingDetailsForm {
  struct Row {
    QString nameObject;
    QString name;
    QString valueObject;
  };

  // Builds the form on the dialog: the failure label's placeholder, the rows in order, their
  // names bold or not. The value labels start empty, in the order of the rows.
  PingDetailsForm(QDialog* dialog, const QString& placeholder, const QList<Row>& rows,
                  bool boldNames);

  QVBoxLayout* verticalLayout = nullptr;
  QLabel* failureLabel = nullptr;
  QFrame* detailsFrame = nullptr;
  QGridLayout* gridLayout = nullptr;
  QDialogButtonBox* buttonBox = nullptr;
  QList<QLabel*> values;
};

}  // namespace ui::dialog
