#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include "ZxString.h"
#include "plugin/Argument.h"

class QWidget;
class ZxJob;
class ZxModifyCommand;

// Changing jobs already on the farm: which form parameters map onto which job fields, and the
// one modify request that carries the changed ones for every selected job.
namespace plugin::impl {

// Writes a parameter's value into the request's job.
using ModifySetter = std::function<void(ZxJob& job, const QVariant& value)>;
// Parameter name -> (job field name, setter), in ascending order of the names.
using ModifyTable = QMap<QString, std::pair<ZxString, ModifySetter>>;

// Built once, on first use, from any thread; never changed afterwards.
const ModifyTable& buildParameterToModifyParameterMap();

// The request for the jobs (decimal ids above 0; other texts are skipped) with the changed
// parameters of the pages, in page and parameter order. False, and nothing filled, when no id
// is left. A changed parameter that the table lacks fails an assertion.
bool fillModifyCommand(const QStringList& jobIds, const Argument::PageMap& pages,
                       ZxModifyCommand& command);

// Sends the request; blocks for one conversation with the supervisor (at most the client
// library's time-out). A failed request is shown over parent.
void modifyJobs(const QStringList& jobIds, const Argument::PageMap& pages, QWidget* parent);

}  // namespace plugin::impl
