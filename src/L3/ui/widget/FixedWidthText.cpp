/*
 * Shows plain text in a read-only view over a document that the widget creates itself. Writing and
 * reading go through the document, and the view displays it.
 */
#include "ui/widget/FixedWidthText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "config/InternalConfigManager.h"

namespace ui::widget {

FixedWidthText::FixedWidthText(QWidget* parent)
    : QWidget(parent), _document(new QTextDocument(this)), _view(new QPlainTextEdit(this)) {
  // QPlainTextEdit accepts only a document with this layout class, so it must be set before
  // setDocument.
  _document->setDocumentLayout(new QPlainTextDocumentLayout(_document));
  _view->setDocument(_document);
  _view->setReadOnly(true);
  _view->setCenterOnScroll(true);
  _view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_view);
}

FixedWidthText::~FixedWidthText() = default;

void FixedWidthText::setText(const QString& text) {
  // Updates stay off while font and text change, so the intermediate states are not painted.
  _view->setUpdatesEnabled(false);
  _document->setDefaultFont(config::InternalConfigManager::fixedFont());
  _document->setPlainText(text);
  _view->setUpdatesEnabled(true);
  _view->moveCursor(QTextCursor::Start);
}

void FixedWidthText::clear() {
  _view->clear();
}

QString FixedWidthText::text() const {
  return _document->toPlainText();
}

}  // namespace ui::widget
