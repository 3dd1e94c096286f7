#pragma once

#include <QColor>
#include <QString>
#include <functional>

namespace model {

// The record models colour their rows by job status. The colours belong to the theme, a layer
// above: the application installs its lookup here; until then every status has the invalid
// colour, so views paint their default background.
using JobStatusColorLookup = std::function<QColor(const QString& status)>;

void setJobStatusColorLookup(JobStatusColorLookup lookup);
QColor jobStatusColor(const QString& status);

}  // namespace model
