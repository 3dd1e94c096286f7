#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QTableWidget;
class QToolButton;

namespace model {
class KilnItemModel;
}

namespace ui::widget {

class DynamicSearchFieldWidget;

// The popup in which a search of a job or worker list is composed field by field: every change
// of a row gives a new search string (the rows' terms joined by the term separator). It only
// writes search strings; setSearchString empties it when the user types a search by hand.
class AdvancedFilterWidget : public QWidget {
  Q_OBJECT

 public:
  explicit AdvancedFilterWidget(QWidget* parent = nullptr);
  ~AdvancedFilterWidget() override;

  // Offers the model's columns (without "Slots", "ETA" and "Progress"); rows stay.
  void setModel(const std::shared_ptr<model::KilnItemModel>& model);
  void open();
  void clearContents();
  void setSearchString(const QString& text);
  QString buildSearchString() const;
  void updateAddFieldCombo();

  QComboBox* addFieldCombo() const;
  QTableWidget* searchTermsTable() const;
  const QList<DynamicSearchFieldWidget*>& rows() const;
  // Presses the "-" button of the field's row.
  void removeField(const QString& name);

 public slots:
  void clear();

 signals:
  void searchUpdated(QString search);
  void closed();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void addField(const QString& name, const QMap<QString, int>& columns);
  void emitSearch();

  std::shared_ptr<model::KilnItemModel> _model;
  QStringList _fieldNames;
  QStringList _usedNames;
  QList<DynamicSearchFieldWidget*> _rows;
  QComboBox* _combo;
  QTableWidget* _table;
  QToolButton* _clearButton;
  QMetaObject::Connection _comboConnection;
};

}  // namespace ui::widget
