#pragma once

#include <QLineEdit>
#include <QString>

namespace ui::widget {

// A line edit that records a key pressed with modifiers as a shortcut text such as
// "SHIFT+CTRL+J" (modifier words, then the key); typing never edits it.
class ShortcutRecorderWidget : public QLineEdit {
  Q_OBJECT

 public:
  ShortcutRecorderWidget(int minimumModifiers, const QString& shortcut, QWidget* parent = nullptr);

  const QString& shortcut() const { return shortcut_; }

 signals:
  void shortcutSet(QString shortcut);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QString shortcut_;
  int minimumModifiers_;
};

}  // namespace ui::widget
