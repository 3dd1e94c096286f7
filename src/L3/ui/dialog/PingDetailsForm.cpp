/*
 * Lays out a dialog handed in by the caller: a label with the placeholder text, a framed grid of
 * name and value labels, and a Close button. The value labels start empty and are collected in
 * values, through which they can be filled later. The widgets are children of the dialog or its
 * frame, so the dialog deletes them and they must not be used after it is gone.
 */
#include "ui/dialog/PingDetailsForm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ui::dialog {

PingDetailsForm::PingDetailsForm(QDialog* dialog, const QString& placeholder,
                                 const QList<Row>& rows, bool boldNames) {
  // Installs itself as the dialog's layout, so the dialog must not have one yet.
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  failureLabel = new QLabel(placeholder, dialog);
  failureLabel->setObjectName(QStringLiteral("failureLabel"));
  verticalLayout->addWidget(failureLabel);
  detailsFrame = new QFrame(dialog);
  detailsFrame->setObjectName(QStringLiteral("detailsFrame"));
  detailsFrame->setFrameShape(QFrame::StyledPanel);
  detailsFrame->setFrameShadow(QFrame::Raised);
  gridLayout = new QGridLayout(detailsFrame);
  gridLayout->setObjectName(QStringLiteral("gridLayout_2"));
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(0);
  for (int i = 0; i < rows.size(); ++i) {
    auto* name = new QLabel(rows.at(i).name, detailsFrame);
    name->setObjectName(rows.at(i).nameObject);
    if (boldNames) {
      QFont font = name->font();
      font.setWeight(QFont::Bold);
      name->setFont(font);
    }
    gridLayout->addWidget(name, i, 0);
    auto* value = new QLabel(detailsFrame);
    value->setObjectName(rows.at(i).valueObject);
    gridLayout->addWidget(value, i, 1);
    // Appended once per row, so values has the order of rows: the label at index 2 belongs to the
    // third row.
    values.append(value);
  }
  verticalLayout->addWidget(detailsFrame);
  buttonBox = new QDialogButtonBox(dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Close);
  verticalLayout->addWidget(buttonBox);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

}  // namespace ui::dialog
