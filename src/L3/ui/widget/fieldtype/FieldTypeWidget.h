#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

#include "model/Term.h"

class QFrame;

namespace ui::widget::fieldtype {

// The editor of one field in the advanced filter: a condition and one or two values, reported
// as filter terms without the field name, each a comparison code followed by a value.
class FieldTypeWidget : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~FieldTypeWidget() override;

  // A new frame without parent holding the editor's widgets; first and second are initial
  // values where the kind uses them.
  virtual QFrame* buildWidget_(const QString& title, const QVariant& first,
                               const QVariant& second) = 0;
  virtual std::shared_ptr<FieldTypeWidget> create_() const = 0;
  // Sets the editor from parsed terms (their codes and values); nothing before buildWidget_.
  virtual void set_(const QList<model::Term>& terms) = 0;

 signals:
  void searchUpdated(QList<QString> terms);

 protected:
  // The frame every editor lays its widgets out in, side by side; the layout is its layout().
  static QFrame* editorFrame();
};

}  // namespace ui::widget::fieldtype
