#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace model {

// One condition an advanced-filter field editor builds: the fields it names, each with its
// value, and the comparison text (">=", "<=", " ILIKE ").
struct Filter {
  Filter(const QString& name, const QString& sign, const QString& value);
  void addField(const QString& name, const QString& value);

  QList<QPair<QString, QString>> fields;
  QString sign;
};

}  // namespace model
