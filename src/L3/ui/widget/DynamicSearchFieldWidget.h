#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

namespace ui::widget {

namespace fieldtype {
class FieldTypeWidget;
}

// One row of the advanced filter: the editor chosen by the type of `first`, whose terms it
// prefixes with the lower-cased field name and joins with the term separator.
class DynamicSearchFieldWidget : public QWidget {
  Q_OBJECT

 public:
  // With an editor for first's type only (text, int, date-time); others are refused by the
  // caller (fieldtype::buildField gives no editor).
  DynamicSearchFieldWidget(const QString& name, const QString& title, const QVariant& first,
                           const QVariant& second, QWidget* parent = nullptr);
  ~DynamicSearchFieldWidget() override;

  // Empty until the editor first reports.
  QString searchTerm() const;
  QString name() const;
  fieldtype::FieldTypeWidget* editor() const;

 signals:
  void searchUpdated(QString term);

 private:
  void buildTerm(const QList<QString>& terms);

  QString _name;
  QString _searchTerm;
  std::shared_ptr<fieldtype::FieldTypeWidget> _editor;
};

}  // namespace ui::widget
