#pragma once

#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>

class QTextDocument;

namespace ui::widget {

// One colouring rule: every match of the pattern takes the colour.
struct HighlightRule {
  QRegularExpression pattern;
  QColor colour;

  // The words as whole words only ("in" colours neither "int" nor "print"). Unescaped, each
  // word is taken as pattern text.
  static HighlightRule keywords(const QStringList& words, const QColor& colour, bool escape = true);
};

// Colours a document line by line over an ordered rule list; where matches overlap, the later
// rule wins. No state runs from one line to the next.
class SyntaxHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit SyntaxHighlighter(QTextDocument* document);

  // Colours the whole document again.
  void setRules(const QList<HighlightRule>& rules);
  const QList<HighlightRule>& rules() const;

  // Keywords, built-in names, numbers, strings, then comments.
  static const QList<HighlightRule>& pythonRules();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QList<HighlightRule> _rules;
};

}  // namespace ui::widget
