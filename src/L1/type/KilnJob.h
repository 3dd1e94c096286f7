#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "type/KilnAgenda.h"
#include "type/KilnCallback.h"
#include "type/KilnElement.h"
#include "type/KilnPackage.h"
#include "type/KilnStatusTally.h"
#include "type/KilnSubJob.h"
#include "type/KilnWork.h"

namespace type {

// The application's copy of a farm job.
class KilnJob : public KilnElement {
 public:
  QVariant uniqueIdentifier() const override;
  bool operator==(const KilnJob&) const = default;

  KilnAgenda agenda;  // packed in records read from the data stream
  QList<KilnSubJob> subJobs;
  QList<KilnCallback> callbacks;
  QList<KilnPackage> packages;  // top-level entries, each holding its children
  QMap<QString, QString> reservations;
  QMap<QString, QString> env;
  QStringList hosts;
  QStringList groups;
  QStringList omitHosts;
  QStringList omitGroups;
  QString name;
  QString label;
  QString user;
  QString reason;
  QString range;
  QString prototype;
  QString cluster;
  QString status;
  QString client;
  QString show;
  QString sequence;
  QString shot;
  QString department;
  QString custom1;
  QString custom2;
  QString custom3;
  QString custom4;
  QString custom5;
  QString requirements;
  QString restrictions;
  QString dependency;
  QString data;
  KilnStatusTally todoTally;
  KilnStatusTally cpusTally;
  QDateTime timeSubmit;
  // A QDateTime, or "--" for the farm's zero time.
  QVariant timeStart;
  QVariant timeComplete;
  // As above from the farm; once the job list worked out its estimate, the seconds left as a
  // double, or "--" when it has none.
  QVariant eta;
  // The job list's estimate and average are in: set by the list's ETA cell, or when the record
  // replaced an earlier one of its row. Lists that share the record work them out once.
  bool hasListEstimate = false;
  double averageFrameTime = 0;  // worked out by the job detail panel
  int pgrp = 0;
  int priority = 0;
  int cpus = 0;
  int maxCpus = 0;
  int todo = 0;
};

// Seconds left at the running pace: remaining items over running ones times the average item
// time; 0 when no estimate can be made (nothing runs, no average).
double estimatedSecondsLeft(const KilnJob& job);

// The job list's own figures for the record: the average the application worked out for the job,
// and the estimate at that pace from the record's tallies, "--" in the ETA when there is none.
void setListEstimate(KilnJob& job, double averageFrameTime);

QDataStream& operator<<(QDataStream& stream, const KilnJob& job);
QDataStream& operator>>(QDataStream& stream, KilnJob& job);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnJob)
