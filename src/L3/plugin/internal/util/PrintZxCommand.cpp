/*
 * Writes a command's contents to Qt's debug output as an indented listing: groups, filters with
 * their fields, three id lists and then the single settings. Each section prints its heading
 * first, also when the list is empty, and null entries are passed over.
 */
#include "plugin/internal/util/PrintZxCommand.h"

#include <QDebug>

#include "ZxCallbackId.h"
#include "ZxCommand.h"
#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxJobId.h"
#include "ZxWorkId.h"
#include "farm/RecordConversion.h"

namespace plugin::internal {

void printZxCommand(ZxCommand& command) {
  qDebug() << "COMMAND:";
  qDebug() << "\tGroups:";
  for (int i = 0; i < command.groups().length(); ++i)
    if (const ZxString* group = command.groups().get(i))
      qDebug().noquote() << "\t\t" << farm::zxText(*group);
  qDebug() << "\tFilters:";
  for (int i = 0; i < command.filters().length(); ++i) {
    const ZxFilter* filter = command.filters().get(i);
    if (!filter) continue;
    // nospace() turns off the blanks that QDebug puts between items, so the values and the next
    // labels run together unless a text brings its own blank.
    qDebug().nospace().noquote() << "\t\tName:" << farm::zxText(filter->name())
                                 << "Sign:" << farm::zxText(filter->sign())
                                 << "Neg: " << int(filter->neg()) << ":";
    // The sign is streamed as a C string and appears without quotes. The value stays a QString and
    // is quoted, which makes an empty value or blanks at its ends visible.
    for (int f = 0; f < filter->fields().length(); ++f)
      if (const ZxField* field = filter->fields().get(f))
        qDebug() << "\t\t\tSign:" << qUtf8Printable(farm::zxText(field->sign()))
                 << "Value:" << farm::zxText(field->value());
  }
  qDebug() << "\tJobIDs:";
  for (int i = 0; i < command.jobids().length(); ++i)
    if (const ZxJobId* id = command.jobids().get(i))
      qDebug() << "\t\tId:" << id->id() << "SubId:" << id->subid()
               << "Value:" << farm::zxText(id->value());
  qDebug() << "\tWorkIDs:";
  for (int i = 0; i < command.workids().length(); ++i)
    if (const ZxWorkId* id = command.workids().get(i))
      qDebug() << "\t\tId:" << id->id() << "WorkId:" << id->workid()
               << "Name:" << qUtf8Printable(farm::zxText(id->name()))
               << "Value:" << farm::zxText(id->value());
  qDebug() << "\tCallbackIDs:";
  for (int i = 0; i < command.callbackids().length(); ++i)
    if (const ZxCallbackId* id = command.callbackids().get(i))
      qDebug() << "\t\tId:" << id->id() << "CallId" << id->callid()
               << "Value:" << farm::zxText(id->value());
  // The casts print plain numbers, also where the getter's own type would be streamed as a
  // character or as true and false.
  qDebug() << "\tBackground:" << int(command.background());
  qDebug() << "\tRestrictions:" << int(command.restrictions());
  qDebug() << "\tAction:" << command.action();
  qDebug() << "\tLimit:" << command.limit();
}

}  // namespace plugin::internal
