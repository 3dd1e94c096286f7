#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QToolButton;

namespace image {

// Gives the button the icon ":/resources/icons/<name>" recoloured with tint (coloured parts,
// made vivid) and grey (unsaturated parts), its inverted copy for the disabled state, the icon
// size, and the fixed size buttonSize.
void buildButtonIcon(QToolButton* button, const QString& name, const QSize& buttonSize,
                     const QSize& iconSize, const QColor& tint, const QColor& grey);

}  // namespace image
