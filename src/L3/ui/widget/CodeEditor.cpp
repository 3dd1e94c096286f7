/*
 * Draws line numbers beside a plain-text editor. The column is a child widget placed in a left
 * margin kept free of the viewport, and it hands its size and painting back to the editor, which
 * knows the blocks. Changes in the block count refit the margin, while updateRequest keeps the
 * column in step with scrolling and repainting. Both the margin and the column's geometry take
 * their width from lineColumnWidth.
 */
#include "ui/widget/CodeEditor.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QTextBlock>

namespace ui::widget {

namespace {
constexpr int lineColumnPadding = 4;
}  // namespace

class CodeEditor::LineColumn : public QWidget {
 public:
  explicit LineColumn(CodeEditor* editor) : QWidget(editor), _editor(editor) {}
  QSize sizeHint() const override { return {_editor->lineColumnWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { _editor->paintLineColumn(event); }

 private:
  CodeEditor* _editor;
};

CodeEditor::CodeEditor(QWidget* parent)
    : QPlainTextEdit(parent),
      _lineColumn(new LineColumn(this)),
      _highlighter(new SyntaxHighlighter(document())) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::fitLineColumn);
  connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::scrollLineColumn);
  // The connection above has seen no block count change yet, so the first margin is set by hand.
  fitLineColumn();
}

const CodeEditorDesign& CodeEditor::design() const {
  return _design;
}

void CodeEditor::setDesign(const CodeEditorDesign& design) {
  _design = design;
  QPalette colours = palette();
  if (design.editorText.isValid()) colours.setColor(QPalette::Text, design.editorText);
  if (design.editorBackground.isValid()) colours.setColor(QPalette::Base, design.editorBackground);
  setPalette(colours);
  fitLineColumn();
  _lineColumn->update();
}

void CodeEditor::setHighlightRules(const QList<HighlightRule>& rules) {
  _highlighter->setRules(rules);
}

SyntaxHighlighter* CodeEditor::highlighter() const {
  return _highlighter;
}

int CodeEditor::lineNumber(int blockNumber) const {
  return blockNumber + (_design.firstLineAsOne ? 1 : 0);
}

int CodeEditor::lineColumnWidth() const {
  // Sized for the last number shown, at least one digit: 100 blocks end in 99 and need two digits
  // counting from 0, but end in 100 and need three counting from 1.
  const int last = lineNumber(qMax(0, blockCount() - 1));
  const int digits = int(QString::number(qMax(last, 9)).size());
  return 2 * lineColumnPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeEditor::fitLineColumn() {
  setViewportMargins(lineColumnWidth(), 0, 0, 0);
}

void CodeEditor::scrollLineColumn(const QRect& rect, int dy) {
  if (dy != 0) {
    _lineColumn->scroll(0, dy);
  } else {
    _lineColumn->update(0, rect.y(), _lineColumn->width(), rect.height());
  }
  // A repaint of the whole viewport also refits the margin, which catches a changed font.
  if (rect.contains(viewport()->rect())) fitLineColumn();
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect contents = contentsRect();
  _lineColumn->setGeometry(contents.left(), contents.top(), lineColumnWidth(), contents.height());
}

void CodeEditor::paintLineColumn(QPaintEvent* event) {
  QPainter painter(_lineColumn);
  painter.fillRect(event->rect(), _design.lineColumnBackground);
  painter.setPen(_design.lineColumnText);
  painter.setFont(font());
  // Walks from the first visible block down to the lower edge of the repainted area; blocks above
  // that area draw nothing but still advance top. The column and the viewport start at the same
  // height, so the block positions serve unchanged.
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int width = _lineColumn->width() - lineColumnPadding;
  const int height = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top()) {
      painter.drawText(0, top, width, height, Qt::AlignRight,
                       QString::number(lineNumber(block.blockNumber())));
    }
    block = block.next();
    top = bottom;
  }
}

}  // namespace ui::widget
