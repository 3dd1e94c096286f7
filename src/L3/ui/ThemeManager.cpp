/*
 * Turns theme texts into Qt style sheets, installs one on the application and keeps the colours
 * read from it. Applying a theme by name replaces the "@" variables, collects background,
 * title-bar and status colours, sets the sheet and then emits the signals, so listeners find the
 * new colours in place. The state sits in one instance, created on first use, so the QApplication
 * must exist by then. The record models and the status buttons draw on the same colour maps, and a
 * registered main window supplies font, palette and button size.
 */
#include "ui/ThemeManager.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "image/ButtonIcon.h"
#include "model/JobStatusColor.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/widget/LightToolButton.h"
#include "util/Strings.h"

namespace ui {

namespace {

// Every quantifier lazy, as the theme files are written for.
const QRegularExpression& themeExpression(const QString& pattern) {
  // Each pattern is compiled once and kept for the life of the program.
  static QMap<QString, QRegularExpression> cache;
  auto found = cache.find(pattern);
  if (found == cache.end()) {
    found = cache.insert(pattern,
                         QRegularExpression(pattern, QRegularExpression::InvertedGreedinessOption));
  }
  return *found;
}

// The lazy captures stop at the first colon and the first semicolon: "job-status-color-failed:
// red;" sets "failed" to red. Statuses the sheet does not name keep the colour they had, also one
// from an earlier theme.
void readStatusColors(const QString& sheet, const QString& pattern, QMap<QString, QColor>& map) {
  auto matches = themeExpression(pattern).globalMatch(sheet);
  while (matches.hasNext()) {
    const auto match = matches.next();
    map[match.captured(1)] = QColor::fromString(match.captured(2));
  }
}

// Nothing for an option that is not in the catalogue, so callers can tell "missing" from "off".
std::optional<bool> cataloguedBool(const type::ConfigDetail& detail) {
  if (!config::ConfigManager::contains(detail)) return std::nullopt;
  return config::ConfigManager::config(detail)->value().toBool();
}

}  // namespace

ThemeManager::ThemeManager(QApplication* application) : _application(application) {
  EBZ_ASSERT(application != nullptr, QStringLiteral("Invalid application passed to ThemeManager"));
  // Known statuses start transparent, the empty status among them, so lookups find an entry before
  // any theme is applied.
  for (const char* status :
       {"complete", "failed", "killed", "dying", "running", "blocked", "pending", ""}) {
    _jobStatusColors.insert(QString::fromLatin1(status), QColor(Qt::transparent));
  }
  for (const char* status : {"locked", "idle", "running", "down", "panic", "registering", ""}) {
    _workerStatusColors.insert(QString::fromLatin1(status), QColor(Qt::transparent));
  }
  // The record models colour their rows with this theme's job status colours.
  model::setJobStatusColorLookup(
      [](const QString& status) { return jobStatusColorMap().value(status); });
  // The function goes through me(), whose call_once is still running during this constructor, so
  // it may only be stored here and called later.
  model::setJobStatusColorsSource([] { return jobStatusColorMap(); });
}

std::shared_ptr<ThemeManager> ThemeManager::me() {
  static std::once_flag once;
  static std::shared_ptr<ThemeManager> instance;
  std::call_once(once, [] {
    // The cast gives null when the running application is not a QApplication, and the
    // constructor's assertion then fails.
    instance.reset(new ThemeManager(qobject_cast<QApplication*>(QCoreApplication::instance())));
  });
  return instance;
}

ThemeManager* ThemeManager::self() {
  return me().get();
}

// Only stores the text, replacing an earlier theme of that name. It shows once applyTheme runs.
void ThemeManager::addTheme(const QString& name, const QString& styleSheet) {
  me()->_themes.insert(name, styleSheet);
}

bool ThemeManager::hasTheme(const QString& name) {
  return me()->_themes.contains(name);
}

QString ThemeManager::currentTheme() {
  return me()->_current;
}

// Lines such as "@bg: #222;" are taken out as definitions, and "color: @bg;" then becomes "color:
// #222;". Besides returning the sheet it updates the stored colours, so calling it alone already
// changes what the colour getters return.
QString ThemeManager::processTheme(const QString& text) {
  const QRegularExpression& definition =
      themeExpression(QStringLiteral("^\\s*(@\\S+):\\s*(\\S+)\\s*;.*$"));
  QMap<QString, QString> variables;
  QStringList kept;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const auto match = definition.match(line);
    // Text after the semicolon is dropped with the line. A value with a blank inside, like "1px
    // solid", does not match, so that line stays in the sheet.
    if (match.hasMatch()) {
      variables.insert(match.captured(1), match.captured(2));
    } else {
      kept.append(line);
    }
  }
  QString sheet = kept.join(QLatin1Char('\n'));
  // Longer names first, so a name that begins another never breaks it.
  QStringList names = variables.keys();
  // With "@bg" replaced by red before "@bg2", the latter would turn into "red2".
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  // A value may name another variable only if that one is replaced later: "@accent: @bg;"
  // resolves, while "@bg: @accent;" leaves "@accent" in the sheet.
  for (const QString& name : names) sheet.replace(name, variables.value(name));

  const auto background = variables.constFind(QStringLiteral("@background"));
  // A theme without "@background" leaves the previous background colour standing.
  if (background != variables.constEnd()) _background = QColor::fromString(*background);
  readStatusColors(sheet, QStringLiteral("job-status-color-(\\S+):\\s*(\\S+);"), _jobStatusColors);
  readStatusColors(sheet, QStringLiteral("worker-status-color-(\\S+):\\s*(\\S+);"),
                   _workerStatusColors);
  // Reset for each theme, so a sheet without a title-bar colour does not inherit the last one.
  _titleBar = QColor(Qt::transparent);
  const auto title =
      themeExpression(QStringLiteral("title-bar-color\\s*:\\s*(\\S+);")).match(sheet);
  if (title.hasMatch()) _titleBar = QColor::fromString(title.captured(1));
  return sheet;
}

void ThemeManager::applyTheme(const QString& name) {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  const auto manager = me();
  EBZ_ASSERT(manager->_themes.contains(name), QStringLiteral("No such theme %1").arg(name));
  // Runs even if the sheet turns out unchanged, so the colours are up to date before the signals
  // go out.
  const QString sheet = manager->processTheme(manager->_themes.value(name));

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The same text again is not installed again: that walks Qt's style cache over every widget
  // it styled, and with windows destroyed since it crashes the application.
  if (manager->_application->styleSheet() != sheet) manager->_application->setStyleSheet(sheet);
  // Sent before the current name changes: a slot that asks currentTheme() here still gets the old
  // name, one on themeChanged gets the new.
  emit manager->titleBarColorChanged(manager->_titleBar);
  manager->_current = name;
  emit manager->themeChanged();
  // Qt stacks override cursors, so each set needs its restore.
  QGuiApplication::restoreOverrideCursor();
}

// Applies the current theme again, for instance after addTheme has replaced its text. Does nothing
// before a first theme is applied.
void ThemeManager::applyTheme() {
  const QString current = me()->_current;
  if (!current.isEmpty()) applyTheme(current);
}

// This is the live map, not a copy: a change made through it reaches the models and buttons at
// their next lookup.
QMap<QString, QColor>& ThemeManager::jobStatusColorMap() {
  return me()->_jobStatusColors;
}

QMap<QString, QColor>& ThemeManager::workerStatusColorMap() {
  return me()->_workerStatusColors;
}

QColor& ThemeManager::backgroundColor() {
  return me()->_background;
}

const QColor& ThemeManager::titleBarColor() {
  return me()->_titleBar;
}

void ThemeManager::setWindow(QWidget* window, std::function<QSize()> standardButtonSize) {
  const auto manager = me();
  manager->_window = window;
  manager->_standardButtonSize = std::move(standardButtonSize);
}

QWidget* ThemeManager::window() {
  return me()->_window;
}

QPalette ThemeManager::palette() {
  const QWidget* shown = window();
  return shown ? shown->palette() : QApplication::palette();
}

QFont ThemeManager::font() {
  const QWidget* shown = window();
  return shown ? shown->font() : QApplication::font();
}

QSize ThemeManager::standardButtonSize() {
  const auto manager = me();
  // 32 by 32 serves until a window and its size function are both set.
  if (!manager->_window || !manager->_standardButtonSize) return {32, 32};
  return manager->_standardButtonSize();
}

void ThemeManager::configureStatusButton(widget::LightToolButton* button, const QString& context,
                                         const QString& status, const QString& iconPath) {
  namespace constants = config::constants;
  // A missing option counts as off; with labels and icons both off the button is hidden.
  const bool showLabels = cataloguedBool(constants::configUIStatusButtonShowLabels).value_or(false);
  const bool showIcons = cataloguedBool(constants::configUIStatusButtonShowIcons).value_or(false);
  int iconSize = 26;
  if (config::ConfigManager::contains(constants::configUIStatusButtonIconSize)) {
    iconSize =
        config::ConfigManager::config(constants::configUIStatusButtonIconSize)->value().toInt();
  }
  if (!showLabels && !showIcons) {
    button->hide();
    return;
  }
  // Brings back a button that an earlier call hid.
  if (button->isHidden()) button->show();

  const QString label = util::capitalize(status);
  button->setToolTip(label);
  // Context "Job" and label "Failed" give "JobList/JobListStatusFailed_64x64.png".
  const QString path = iconPath.isEmpty()
                           ? QStringLiteral("%1List/%1ListStatus%2_64x64.png").arg(context, label)
                           : iconPath;

  // Measured and coloured like the main window, or the application before there is one.
  const QFont font = ThemeManager::font();
  const QPalette palette = ThemeManager::palette();
  QSize buttonSize;
  if (showLabels) {
    // Measured on a fixed word instead of the button's own label, so buttons of different statuses
    // get the same size.
    const QRect text = QFontMetrics(font).boundingRect(QStringLiteral("Complete"));
    // With an icon size of 26 and text of 50 by 14 this gives 56 by 50.
    buttonSize = QSize(std::max(text.width(), iconSize) + 6, iconSize + text.height() + 10);
  } else {
    // The default icon size of 26 gives a square of 32; a negative setting counts as 0 and gives
    // 6.
    const int side = std::max(iconSize, 0) + 6;
    buttonSize = QSize(side, side);
  }
  const QColor base = palette.color(palette.currentColorGroup(), QPalette::WindowText);

  if (showLabels) {
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(label);
  } else {
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setText(QString());
  }

  if (showIcons) {
    button->setShowLight(true);
    const QSize icon(iconSize, iconSize);
    // Built in the plain text colour first, so the button has an icon even when the hue option is
    // missing or the status has no colour.
    image::buildButtonIcon(button, path, buttonSize, icon, base, base);
    if (const auto useHue = cataloguedBool(constants::configUIStatusButtonsUseThemeHue)) {
      const auto& colors =
          context == constants::modelListJob ? jobStatusColorMap() : workerStatusColorMap();
      // constFind leaves the shared map as it is, where operator[] would add an entry for an
      // unknown status.
      const auto found = colors.constFind(status);
      if (found != colors.constEnd()) {
        image::buildButtonIcon(button, path, buttonSize, icon, *useHue ? *found : base, base);
      }
    }
  } else {
    button->setIcon(QIcon());
    // Only the width is fixed; the height limits are lifted so the layout can choose the height.
    button->setFixedWidth(buttonSize.width());
    button->setMinimumHeight(0);
    button->setMaximumHeight(QWIDGETSIZE_MAX);
    button->setShowLight(false);
  }
}

}  // namespace ui
