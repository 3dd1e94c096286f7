#pragma once

#include <QObject>

namespace ui {

// The application's themes. Here only what the preview panel listens to: the signal that the
// theme's colours changed.
class ThemeManager : public QObject {
  Q_OBJECT

 public:
  static ThemeManager* self();

 signals:
  void themeChanged();

 private:
  ThemeManager() = default;
};

}  // namespace ui
