#pragma once

#include <QList>

#include "ui/widget/PropertySection.h"

namespace type {
class KilnWorker;
}

namespace ui::widget {

// What the host properties panel shows of a worker, as the list holds it: its details, its
// host properties and its resources (used/total) in key order, and its job types in list order.
QList<PropertySection> hostPropertySections(const type::KilnWorker& worker);

}  // namespace ui::widget
