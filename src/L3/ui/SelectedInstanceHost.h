#pragma once

#include <QString>

namespace ui {

class IMainWindow;

// The worker of the one instance the user has selected: in the running-instances tree when it
// has the keyboard focus (the instance record of a job in the main job list), otherwise in the
// current job's instances tree (its Host column). Empty for no selected instance or several.
QString selectedInstanceHost(IMainWindow& window);

}  // namespace ui
