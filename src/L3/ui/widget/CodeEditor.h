#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QString>

#include "ui/widget/CodeEditorDesign.h"
#include "ui/widget/SyntaxHighlighter.h"

namespace ui::widget {

// A plain-text editor for code: a line-number column on its left drawn as the design says,
// and a highlighter over the document that colours it by a rule list (none at first).
class CodeEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CodeEditor(QWidget* parent = nullptr);

  const CodeEditorDesign& design() const;
  void setDesign(const CodeEditorDesign& design);
  void setHighlightRules(const QList<HighlightRule>& rules);
  SyntaxHighlighter* highlighter() const;

  // The number the column shows beside the block.
  int lineNumber(int blockNumber) const;
  int lineColumnWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class LineColumn;
  friend class LineColumn;

  void paintLineColumn(QPaintEvent* event);
  void fitLineColumn();
  void scrollLineColumn(const QRect& rect, int dy);

  CodeEditorDesign _design;
  LineColumn* _lineColumn;
  SyntaxHighlighter* _highlighter;
};

}  // namespace ui::widget
