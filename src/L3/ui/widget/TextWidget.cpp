#include "ui/widget/TextWidget.h"

#include <QHBoxLayout>

#include "ui/widget/EditTextWidget.h"

namespace ui::widget {

TextWidget::TextWidget(QWidget* parent, bool updateOnEveryEdit) : Widget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("TextWidget"));
  resize(400, 70);
  setWindowTitle(tr("Form"));
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  _textEdit = new EditTextWidget(this);
  _textEdit->setObjectName(QStringLiteral("textEdit"));
  _textEdit->setContextMenuPolicy(Qt::NoContextMenu);
  _textEdit->setAcceptRichText(false);
  layout->addWidget(_textEdit);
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
