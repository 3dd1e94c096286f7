/*
 * Turns a worker into titled groups of name and value rows for display. Fixed fields are listed by
 * hand, while the two maps go through propertyRowsFromMap.
 */
#include "ui/widget/util/HostPropertySections.h"

#include "type/KilnWorker.h"
#include "ui/widget/util/PropertyRows.h"

namespace ui::widget {

QList<PropertySection> hostPropertySections(const type::KilnWorker& worker) {
  // The rows appear in the order written here, and empty fields keep their row.
  PropertySection details{
      QStringLiteral("Details"),
      {{QStringLiteral("Name"), worker.name},
       {QStringLiteral("State"), worker.state},
       {QStringLiteral("Cluster"), worker.cluster},
       {QStringLiteral("Groups"), worker.groups},
       {QStringLiteral("Restrictions"), worker.restrictions},
       {QStringLiteral("IP Address"), worker.address},
       {QStringLiteral("MAC Address"), worker.macAddress},
       {QStringLiteral("Description"), worker.description},
       {QStringLiteral("Flags"), worker.flags},
       {QStringLiteral("Last Updated"), worker.lastUpdate.toString(Qt::TextDate)},
       {QStringLiteral("Last Contact"), worker.lastContact.toString(Qt::TextDate)}}};
  // A job type is only a name, so it fills the key and leaves the value empty.
  PropertySection jobTypes{QStringLiteral("Job Types"), {}};
  for (const QString& type : worker.jobTypes) jobTypes.properties.append({type, QString()});
  // The order of this list is the order of the sections.
  return {details,
          {QStringLiteral("Host Properties"), propertyRowsFromMap(worker.properties)},
          {QStringLiteral("Resources (Used/Total)"), propertyRowsFromMap(worker.resources)},
          jobTypes};
}

}  // namespace ui::widget
