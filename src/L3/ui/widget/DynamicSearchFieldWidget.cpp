/*
 * Wraps one search field: an editor picked from the first value, placed in a frameless row, whose
 * partial terms are turned into a complete search term. The editor's searchUpdated runs buildTerm,
 * which stores the joined term for searchTerm() and passes it on through the widget's own
 * searchUpdated.
 */
#include "ui/widget/DynamicSearchFieldWidget.h"

#include <QFrame>
#include <QHBoxLayout>

#include "exception/EbzAssert.h"
#include "model/filter/FilterTerms.h"
#include "ui/widget/fieldtype/BuildField.h"

namespace ui::widget {

DynamicSearchFieldWidget::DynamicSearchFieldWidget(const QString& name, const QString& title,
                                                   const QVariant& first, const QVariant& second,
                                                   QWidget* parent)
    : QWidget(parent), _name(name), _editor(fieldtype::buildField(first)) {
  EBZ_ASSERT(_editor, QStringLiteral("No editor for the field %1").arg(name));
  setObjectName(QStringLiteral("DynamicSearchFieldWidget"));
  setWindowTitle(QStringLiteral("Form"));
  resize(290, 30);
  setMaximumHeight(30);
  auto* outer = new QHBoxLayout(this);
  outer->setObjectName(QStringLiteral("horizontalLayout"));
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShape(QFrame::NoFrame);
  outer->addWidget(frame);
  auto* inner = new QHBoxLayout(frame);
  inner->setObjectName(QStringLiteral("horizontalLayout_2"));
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  // Created without a parent; addLayout below gives it one.
  auto* fieldLayout = new QHBoxLayout;
  fieldLayout->setObjectName(QStringLiteral("fieldLayout"));
  fieldLayout->setSpacing(0);
  inner->addLayout(fieldLayout);

  // Connected before buildWidget_, so a term the editor reports while its widget is being built is
  // already received.
  connect(_editor.get(), &fieldtype::FieldTypeWidget::searchUpdated, this,
          &DynamicSearchFieldWidget::buildTerm);
  fieldLayout->addWidget(_editor->buildWidget_(title, first, second));
}

DynamicSearchFieldWidget::~DynamicSearchFieldWidget() = default;

QString DynamicSearchFieldWidget::searchTerm() const {
  return _searchTerm;
}

QString DynamicSearchFieldWidget::name() const {
  return _name;
}

fieldtype::FieldTypeWidget* DynamicSearchFieldWidget::editor() const {
  return _editor.get();
}

// For the name "Owner" the terms "=a" and "=b" become "owner=a" and "owner=b", joined by the
// configured separator. An empty list gives an empty term, which is emitted as well.
void DynamicSearchFieldWidget::buildTerm(const QList<QString>& terms) {
  const QString field = _name.toLower();
  QStringList prefixed;
  for (const QString& term : terms) prefixed.append(field + term);
  _searchTerm = prefixed.join(
      model::filter::getFilterTerms().value(QStringLiteral("UI_FILTER_TERM_SEPARATOR")));
  emit searchUpdated(_searchTerm);
}

}  // namespace ui::widget
