/*
 * Wraps one line edit in the common form and relays its signals. Typing and setText take the same
 * path, through the line edit's textChanged.
 */
#include "ui/widget/StringWidget.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace ui::widget {

StringWidget::StringWidget(QWidget* parent) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("StringWidget"), QSize(400, 20), tr("Form"));
  _lineEdit = new QLineEdit(this);
  addControl(layout, _lineEdit, QStringLiteral("lineEdit"));
  // QLineEdit stays quiet when the new text equals the old, so setting the same text again
  // announces nothing.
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
