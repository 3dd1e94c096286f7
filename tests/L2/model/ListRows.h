#pragma once

#include <QAbstractItemModelTester>
#include <QList>
#include <QStringList>
#include <memory>
#include <ostream>

#include "QtPrinters.h"
#include "model/GetLevelKeyFunction.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/UpdateDetail.h"

// Rows of the live lists as the farm-data layer hands them over, and a watch on the model
// tester's findings.
namespace listrows {

// The columns of the test lists: id, process group, progress, status, name, cluster, priority,
// user, ETA, submitted, started, average.
inline QList<QString> jobColumns() {
  return {"ID",       "Pgrp", "Progress", "Status",    "Name",    "Cluster",
          "Priority", "User", "ETA",      "Submitted", "Started", "Average"};
}

inline type::KilnItemData job(int id, const QString& user, const QString& status = "running",
                              int pgrp = 0) {
  auto record = std::make_shared<type::KilnJob>();
  record->id = id;
  record->pgrp = pgrp ? pgrp : id;
  record->user = user;
  record->status = status;
  record->name = QStringLiteral("job %1").arg(id);
  type::KilnItemData row;
  row.kind = type::KilnItemData::jobKind;
  row.element = record;
  row.columns = {{0, id},           {1, record->pgrp}, {2, 0},  {3, status},
                 {4, record->name}, {5, QString()},    {6, 50}, {7, user}};
  return row;
}

inline type::KilnItemData worker(const QString& name, const QString& state = "idle") {
  auto record = std::make_shared<type::KilnWorker>();
  record->name = name;
  record->state = state;
  type::KilnItemData row;
  row.kind = type::KilnItemData::workerKind;
  row.element = record;
  row.columns = {{0, name}, {1, state}};
  return row;
}

// Keyed as the farm-data layer keys them: by the main column's text.
inline type::UpdateDetail batch(const QList<type::KilnItemData>& rows) {
  type::KilnItemModelData data;
  for (const auto& row : rows) data.insert(row.columns.value(0).toString(), row);
  return type::UpdateDetail(data);
}

// The level key that is a column's value.
inline model::GetLevelKeyFunction columnKey(int column) {
  return model::GetLevelKeyFunction(
      [column](const std::shared_ptr<type::KilnItem>& item) { return item->data(column); });
}

// The label of every row under the parent, in row order.
inline QStringList rowLabels(const QAbstractItemModel& model,
                             const QModelIndex& parent = QModelIndex()) {
  QStringList labels;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    labels.append(model.index(row, 0, parent).data().toString());
  }
  return labels;
}

// The horizontal header texts of a model.
inline QStringList horizontalTitles(const QAbstractItemModel& model) {
  QStringList titles;
  for (int c = 0; c < model.columnCount(); ++c)
    titles.append(model.headerData(c, Qt::Horizontal).toString());
  return titles;
}

// The display values of one top row.
inline QVariantList rowValues(const QAbstractItemModel& model, int row) {
  QVariantList values;
  for (int c = 0; c < model.columnCount(); ++c) values.append(model.index(row, c).data());
  return values;
}

// Collects what QAbstractItemModelTester (and Qt's own checks) report while alive.
class TesterFindings {
 public:
  TesterFindings() : _previous(qInstallMessageHandler(&TesterFindings::collect)) {
    instance() = this;
  }
  ~TesterFindings() {
    qInstallMessageHandler(_previous);
    instance() = nullptr;
  }
  TesterFindings(const TesterFindings&) = delete;
  TesterFindings& operator=(const TesterFindings&) = delete;

  const QStringList& findings() const { return _findings; }

 private:
  static TesterFindings*& instance() {
    static TesterFindings* current = nullptr;
    return current;
  }
  static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && instance()) {
      instance()->_findings.append(QStringLiteral("%1: %2").arg(context.category, text));
    }
  }

  QtMessageHandler _previous;
  QStringList _findings;
};

}  // namespace listrows
