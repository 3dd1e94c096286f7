#pragma once

#include <QList>
#include <QString>

#include "type/KilnCallback.h"

namespace ui {

// Appends the fixed-pitch text of the callbacks pane to `text`: one block per callback between
// heavy rules; a ready text whose triggers join conditions with "&&" becomes a T/F table.
void prettyPrintCallbacks(const QList<type::KilnCallback>& callbacks, QString& text);

}  // namespace ui
