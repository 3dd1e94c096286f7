#pragma once

#include <QList>

#include "TourRunner.h"

namespace ui {
class KilnUIMainWindow;
}

namespace tour {

// Every dock and dialog of the application once, in the order they are toured, against the
// demonstration farm (sample jobs 1.., the process group after them, Windows workers first).
// Steps that learn more once a dialog shows (one step per tab) add them through the runner.
QList<Step> applicationSteps(ui::KilnUIMainWindow* window, Runner* runner);

}  // namespace tour
