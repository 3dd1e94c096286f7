#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <memory>

class QAbstractButton;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QTabWidget;
class QToolButton;

namespace config {
class IConfig;
}
namespace ui::control {
class IControl;
}

namespace ui {

namespace widget {
class ShortcutRecorderWidget;
class Widget;
}  // namespace widget

// The modal "Preferences" dialog, built from the configuration catalogue: a tab per shown
// area, inside it a tab per group, a row per entry available in the preferences, whose editor
// stores every edit at once. Destroying it applies the settings: every entry's end-of-
// configuration callback, and the theme again when a display entry changed.
class SettingsView : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsView(QWidget* parent = nullptr);
  ~SettingsView() override;

  // The first top-level tab of that text (letter case significant); none: the current stays.
  void openPage(const QString& name);

  QTabWidget* tabWidget() const { return tabWidget_; }
  QDialogButtonBox* buttonBox() const { return buttonBox_; }
  // The editor of each row by area and key.
  const QMap<QString, QMap<QString, widget::Widget*>>& editors() const { return editors_; }
  // Extras: null when not built.
  QToolButton* resetShowDialogButton() const { return resetShowDialogButton_; }
  QToolButton* externalViewersButton() const { return externalViewersButton_; }
  widget::ShortcutRecorderWidget* shortcutRecorder() const { return shortcutRecorder_; }
  // What the last registration of the shortcut answered, or that this display has none.
  QLabel* shortcutStatus() const { return shortcutStatus_; }

  // Opens the external viewers of the setting in their dialog and stores what it returns;
  // texts that do not decode stay in the setting as they were.
  void configureExternalViewers();
  // Sets every existing "showDialog/" key of the settings file to true.
  void resetShowDialogSettings();

 public slots:
  void resetSettings(QAbstractButton* button);

 protected:
  // Escape closes the dialog as Close does; Return presses no button and other keys no editor
  // took are ignored.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  using Pages = QMap<QString, QMap<QString, QFrame*>>;
  using Grids = QMap<QString, QMap<QString, QGridLayout*>>;

  void setupSettingsUI();
  void buildConfigsUI(const Pages& groupPages, QMap<QString, QFrame*>& areaPages,
                      const Grids& groupGrids);
  void buildConfigUI(int row, QWidget* page, QGridLayout* grid,
                     const std::shared_ptr<config::IConfig>& entry);
  void buildUITabExtras(QWidget* page, QGridLayout* grid, int& row);
  void buildCustomizationTabExtras(QWidget* page, QGridLayout* grid, int& row);
  static void pushWidgetsUp(const Grids& groupGrids);
  void shortcutRecorded(const QString& shortcut);
  void applySettings();

  QTabWidget* tabWidget_ = nullptr;
  QDialogButtonBox* buttonBox_ = nullptr;
  QMap<QString, std::shared_ptr<control::IControl>> controls_;
  QMap<QString, QMap<QString, widget::Widget*>> editors_;
  QToolButton* resetShowDialogButton_ = nullptr;
  QToolButton* externalViewersButton_ = nullptr;
  widget::ShortcutRecorderWidget* shortcutRecorder_ = nullptr;
  QLabel* shortcutStatus_ = nullptr;
};

}  // namespace ui
