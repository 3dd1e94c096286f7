/*
 * Edits a text condition as one line, where the separator splits the text into several values.
 * Typing reports an equality term per piece, and set_ goes the other way by joining the terms'
 * values into the line.
 */
#include "ui/widget/fieldtype/StringTypeWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

#include "model/filter/FilterTerms.h"

namespace ui::widget::fieldtype {

QFrame* StringTypeWidget::buildWidget_(const QString&, const QVariant&, const QVariant&) {
  QFrame* frame = editorFrame();
  _edit = new QLineEdit(frame);
  frame->layout()->addWidget(_edit);
  connect(_edit, &QLineEdit::textChanged, this, &StringTypeWidget::updateSearch);
  return frame;
}

std::shared_ptr<FieldTypeWidget> StringTypeWidget::create_() const {
  return std::make_shared<StringTypeWidget>();
}

void StringTypeWidget::set_(const QList<model::Term>& terms) {
  // No terms means no change, so the present text stays.
  if (terms.isEmpty() || !_edit) return;
  QStringList values;
  for (const model::Term& term : terms) values.append(term.value);
  // Text that differs from the present one fires textChanged, so the terms are reported from here
  // too.
  _edit->setText(values.join(
      model::filter::getFilterTerms().value(QStringLiteral("UI_FILTER_TERM_SEPARATOR"))));
}

void StringTypeWidget::updateSearch(const QString& text) {
  const QMap<QString, QString> filterTerms = model::filter::getFilterTerms();
  const QString code = filterTerms.value(QStringLiteral("UI_FILTER_COLUMN_EQUAL_TO"));
  // Escaped: a separator such as "|" or "." is plain text, not a pattern.
  const QRegularExpression separator(
      QStringLiteral("\\s*") +
      QRegularExpression::escape(filterTerms.value(QStringLiteral("UI_FILTER_TERM_SEPARATOR"))) +
      QStringLiteral("\\s*"));
  QList<QString> terms;
  // Empty pieces are kept, so an empty line still reports one term, the code alone. With "|" as
  // separator, "a | b" gives a term for "a" and one for "b", without the spaces around the
  // separator.
  for (const QString& piece : text.split(separator, Qt::KeepEmptyParts)) terms.append(code + piece);
  emit searchUpdated(terms);
}

}  // namespace ui::widget::fieldtype
