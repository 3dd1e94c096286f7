#pragma once

#include <QColor>

namespace ui::widget {

// How a CodeEditor draws its line-number column and its text.
struct CodeEditorDesign {
  QColor lineColumnBackground{0xf0, 0xf0, 0xf0};
  QColor lineColumnText{0x80, 0x80, 0x80};
  // Invalid: the palette's.
  QColor editorText;
  QColor editorBackground;
  // Lines count from 1 when set, from 0 otherwise.
  bool firstLineAsOne = false;
};

}  // namespace ui::widget
