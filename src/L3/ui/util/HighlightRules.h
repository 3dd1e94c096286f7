#pragma once

#include <QList>

#include "ui/widget/CodeEditorDesign.h"
#include "ui/widget/SyntaxHighlighter.h"

// The colours and syntax rules of the panel plug-in editor. Plain values, no widget touched:
// callable from any thread.
namespace ui {

// White on black, the line-number column likewise.
widget::CodeEditorDesign design();
// Thirteen rules for Python source, in the order they are applied (a later one wins where
// matches overlap), their patterns already compiled. The first call compiles them (slow: call
// it off the GUI thread); later ones copy.
QList<widget::HighlightRule> highlightRules();

}  // namespace ui
