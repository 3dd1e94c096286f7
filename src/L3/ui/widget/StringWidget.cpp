#include "ui/widget/StringWidget.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace ui::widget {

StringWidget::StringWidget(QWidget* parent) : Widget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("StringWidget"));
  resize(400, 20);
  setWindowTitle(tr("Form"));
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  _lineEdit = new QLineEdit(this);
  _lineEdit->setObjectName(QStringLiteral("lineEdit"));
  _lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(_lineEdit);
  connect(_lineEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    emit textChanged(text);
    valueDidChange();
  });
  connect(_lineEdit, &QLineEdit::editingFinished, this, [this] { emit editingFinished(); });
}

QString StringWidget::text() const {
  return _lineEdit->text();
}

void StringWidget::setText(const QString& text) {
  _lineEdit->setText(text);
}

}  // namespace ui::widget
