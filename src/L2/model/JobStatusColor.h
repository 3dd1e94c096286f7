#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <functional>

namespace model {

// The record models colour their rows by job status. The colours belong to the theme, a layer
// above: the application installs its lookup here; until then every status has the invalid
// colour, so views paint their default background.
using JobStatusColorLookup = std::function<QColor(const QString& status)>;

void setJobStatusColorLookup(JobStatusColorLookup lookup);
QColor jobStatusColor(const QString& status);

// Every status the theme colours, with its colour; empty until the application installs its
// source.
using JobStatusColorsSource = std::function<QMap<QString, QColor>()>;

void setJobStatusColorsSource(JobStatusColorsSource source);
QMap<QString, QColor> jobStatusColors();

}  // namespace model
