#include "plugin/internal/util/PrintZxCommand.h"

#include <QDebug>

#include "ZxCallbackId.h"
#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxWorkId.h"

namespace plugin::internal {
namespace {

QString printedText(const ZxString& value) {
  return QString::fromUtf8(value.value(), value.length());
}

}  // namespace

void printZxCommand(ZxCommand& command) {
  qDebug() << "COMMAND:";
  qDebug() << "\tGroups:";
  for (int i = 0; i < command.groups().length(); ++i)
    if (const ZxString* group = command.groups().get(i))
      qDebug().noquote() << "\t\t" << printedText(*group);
  qDebug() << "\tFilters:";
  for (int i = 0; i < command.filters().length(); ++i) {
    const ZxFilter* filter = command.filters().get(i);
    if (!filter) continue;
    qDebug().nospace().noquote() << "\t\tName:" << printedText(filter->name())
                                 << "Sign:" << printedText(filter->sign())
                                 << "Neg: " << int(filter->neg()) << ":";
    for (int f = 0; f < filter->fields().length(); ++f)
      if (const ZxField* field = filter->fields().get(f))
        qDebug() << "\t\t\tSign:" << qUtf8Printable(printedText(field->sign()))
                 << "Value:" << printedText(field->value());
  }
  qDebug() << "\tJobIDs:";
  for (int i = 0; i < command.jobids().length(); ++i)
    if (const ZxJobId* id = command.jobids().get(i))
      qDebug() << "\t\tId:" << id->id() << "SubId:" << id->subid()
               << "Value:" << printedText(id->value());
  qDebug() << "\tWorkIDs:";
  for (int i = 0; i < command.workids().length(); ++i)
    if (const ZxWorkId* id = command.workids().get(i))
      qDebug() << "\t\tId:" << id->id() << "WorkId:" << id->workid()
               << "Name:" << qUtf8Printable(printedText(id->name()))
               << "Value:" << printedText(id->value());
  qDebug() << "\tCallbackIDs:";
  for (int i = 0; i < command.callbackids().length(); ++i)
    if (const ZxCallbackId* id = command.callbackids().get(i))
      qDebug() << "\t\tId:" << id->id() << "CallId" << id->callid()
               << "Value:" << printedText(id->value());
  qDebug() << "\tBackground:" << int(command.background());
  qDebug() << "\tRestrictions:" << int(command.restrictions());
  qDebug() << "\tAction:" << command.action();
  qDebug() << "\tLimit:" << command.limit();
}

}  // namespace plugin::internal
