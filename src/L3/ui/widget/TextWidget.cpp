#include "ui/widget/TextWidget.h"

#include <QHBoxLayout>

#include "ui/widget/EditTextWidget.h"

namespace ui::widget {

TextWidget::TextWidget(QWidget* parent, bool updateOnEveryEdit) : Widget(parent) {
  QHBoxLayout* layout = buildForm(QStringLiteral("TextWidget"), QSize(400, 70), tr("Form"));
  _textEdit = new EditTextWidget(this);
  _textEdit->setAcceptRichText(false);
  addControl(layout, _textEdit, QStringLiteral("textEdit"));
  if (updateOnEveryEdit) {
    connect(_textEdit, &QTextEdit::textChanged, this, [this] {
      emit textChanged();
      valueDidChange();
    });
  }
  connect(_textEdit, &EditTextWidget::finishedEditing, this, [this] { emit textChanged(); });
}

QString TextWidget::toPlainText() const {
  return _textEdit->toPlainText();
}

void TextWidget::setPlainText(const QString& text) {
  // One paragraph per piece, inserted as plain text: appending paragraphs would read a piece that
  // looks like markup as rich text and drop leading empty pieces.
  _textEdit->setPlainText(text.split(QStringLiteral("\\n")).join(QLatin1Char('\n')));
}

}  // namespace ui::widget
