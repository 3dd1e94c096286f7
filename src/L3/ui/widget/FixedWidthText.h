#pragma once

#include <QWidget>

class QPlainTextEdit;
class QTextDocument;

namespace ui::widget {

// A read-only fixed-pitch text pane (job history, callbacks) that shows the top of each new
// text.
class FixedWidthText : public QWidget {
  Q_OBJECT

 public:
  explicit FixedWidthText(QWidget* parent = nullptr);
  ~FixedWidthText() override;

  void clear();
  QPlainTextEdit* view() const { return _view; }
  QString text() const;

 public slots:
  void setText(const QString& text);

 private:
  QTextDocument* _document = nullptr;
  QPlainTextEdit* _view = nullptr;
};

}  // namespace ui::widget
