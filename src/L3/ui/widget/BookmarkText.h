#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class BookmarkText : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit BookmarkText(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

  void clearRegexes() {
    _regexes.clear();
    _ignoreRegexes.clear();
  }
  void addRegex(const QRegularExpression& regex) { _regexes.append(regex); }
  void addIgnoreRegex(const QRegularExpression& regex) { _ignoreRegexes.append(regex); }
  void processRegexes() {}
  const QList<QRegularExpression>& regexes() const { return _regexes; }
  const QList<QRegularExpression>& ignoreRegexes() const { return _ignoreRegexes; }

 signals:
  void refreshLogs();

 private:
  QList<QRegularExpression> _regexes;
  QList<QRegularExpression> _ignoreRegexes;
};

}  // namespace ui::widget
