#pragma once

#include <QApplication>
#include <QColor>
#include <QMap>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace ui::widget {
class LightToolButton;
}

namespace ui {

// The themes read at start-up, the one installed on the application, and the status colours
// and background colour it declares. GUI thread only.
class ThemeManager : public QObject {
  Q_OBJECT

 public:
  static std::shared_ptr<ThemeManager> me();
  static ThemeManager* self();

  static void addTheme(const QString& name, const QString& styleSheet);
  // Processes the theme's variables and declarations and installs it; an unknown name is a
  // failed assertion and changes nothing.
  static void applyTheme(const QString& name);
  // The current theme again, so changed settings reach the widgets; nothing before the first.
  static void applyTheme();
  static bool hasTheme(const QString& name);
  static QString currentTheme();

  static QMap<QString, QColor>& jobStatusColorMap();
  static QMap<QString, QColor>& workerStatusColorMap();
  static QColor& backgroundColor();
  static const QColor& titleBarColor();

  // The window the themes dress: themed widgets draw with its palette and font and size their
  // buttons by its standard button; the application's palette and font, and 32 by 32, while
  // there is none. The window registers itself; the last one registered that still exists holds.
  static void setWindow(QWidget* window, std::function<QSize()> standardButtonSize);
  static QWidget* window();
  static QPalette palette();
  static QFont font();
  static QSize standardButtonSize();

  // Sizes, labels and colours the filter button of one status of a "job" or "worker" list; an
  // empty icon path picks the status icon of the resources.
  static void configureStatusButton(widget::LightToolButton* button, const QString& context,
                                    const QString& status, const QString& iconPath);

 signals:
  void themeChanged();
  // A theme was installed; its title bar colour, transparent where it declares none.
  void titleBarColorChanged(QColor colour);

 private:
  explicit ThemeManager(QApplication* application);
  // The sheet a theme's text installs (definitions dropped, variables replaced), reading its
  // declarations into the colours on the way.
  QString processTheme(const QString& text);

  QApplication* _application;
  QMap<QString, QString> _themes;
  QMap<QString, QColor> _jobStatusColors;
  QMap<QString, QColor> _workerStatusColors;
  QColor _background{Qt::black};
  QColor _titleBar{Qt::transparent};
  QString _current;
  QPointer<QWidget> _window;
  std::function<QSize()> _standardButtonSize;
};

}  // namespace ui
