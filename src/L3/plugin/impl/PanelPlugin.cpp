#include "plugin/impl/PanelPlugin.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMainWindow>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "type/KilnJob.h"
#include "ui/IMainWindow.h"
#include "ui/WindowSignals.h"
#include "ui/widget/PanelPluginWidget.h"
#include "util/PythonContext.h"
#include "util/SourcePath.h"

namespace plugin::impl {

namespace {

const QString panelTypeName = QStringLiteral("panel");

// An attribute of the instance "plugin", read without raising when either is missing.
QVariant pluginAttribute(const PythonQtObjectPtr& context, const char* name, const char* read) {
  return context.evalScript(QStringLiteral("%1(getattr(globals().get('plugin'), '%2', None))")
                                .arg(QLatin1String(read), QLatin1String(name)),
                            PythonQtObjectPtr::evalInput);
}

QString attributeText(const PythonQtObjectPtr& context, const char* name) {
  return pluginAttribute(context, name, "").toString();
}

// Python's own truth of the value; absent reads false.
bool attributeTruth(const PythonQtObjectPtr& context, const char* name) {
  return pluginAttribute(context, name, "bool").toBool();
}

}  // namespace

PanelPlugin::PanelPlugin(const QString& path, const QString& expectedName, QObject* parent)
    : IPlugin(path), _path(path), _window(PluginManager::me()->dockWindow()) {
  setParent(parent);
  _type = panelTypeName;
  _context = panelTypeName;
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  EBZ_ASSERT(QFileInfo::exists(path), QStringLiteral("Plugin at path %1 does not exist").arg(path));

  // A file that fails before defining its class must not take the class, or the instance, that
  // the panel file read before it left in the shared context.
  context.removeVariable(QStringLiteral("UserUIPlugin"));
  context.removeVariable(QStringLiteral("plugin"));
  QFile file(path);
  QString code;
  if (file.open(QIODevice::ReadOnly)) code = QString::fromUtf8(file.readAll());
  context.evalScript(code, PythonQtObjectPtr::fileInput, path);
  context.evalScript(QStringLiteral("plugin = UserUIPlugin()"));

  _type = attributeText(context, "type");
  _context = attributeText(context, "context");
  _name = attributeText(context, "name");
  if (_name.isEmpty()) {
    logging::LogManager::log(config::constants::logLevelWarning,
                             QStringLiteral("Panel plugin from %1 does not set a name").arg(path),
                             util::sourcePath(__FILE__), __LINE__);
    _valid = false;
    _enabled = false;
    return;
  }
  _valid = true;
  _updateOnJobChange = attributeTruth(context, "update_on_job_change");
  _updateOnWorkerChange = attributeTruth(context, "update_on_worker_change");
  _updateOnFrameChange = attributeTruth(context, "update_on_frame_change");
  _updateOnInstanceChange = attributeTruth(context, "update_on_instance_change");
  setText(_name);

  ui::IMainWindow* window = _window ? PluginManager::me()->mainWindowInterface() : nullptr;
  if (ui::WindowSignals* announced = window ? window->windowSignals() : nullptr) {
    using ui::WindowSignals;
    if (_updateOnJobChange)
      connect(announced, &WindowSignals::jobSelectionChanged, this,
              &PanelPlugin::jobSelectionChanged);
    if (_updateOnWorkerChange)
      connect(announced, &WindowSignals::workerSelectionChanged, this,
              &PanelPlugin::selectionChanged);
    if (_updateOnFrameChange)
      connect(announced, &WindowSignals::frameSelectionChanged, this,
              &PanelPlugin::selectionChanged);
    if (_updateOnInstanceChange)
      connect(announced, &WindowSignals::instanceSelectionChanged, this,
              &PanelPlugin::selectionChanged);
  }

  _dock = new QDockWidget(QStringLiteral("  %1   ").arg(_name));
  _dock->setObjectName(_name);
  _frame = new QFrame(_dock);
  _layout = new QVBoxLayout(_frame);
  _layout->setSpacing(0);
  _content = new ui::widget::PanelPluginWidget(path, _frame);
  _layout->addWidget(_content);
  if (!expectedName.isEmpty() && expectedName != _name) _valid = false;
  _layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding));
  _frame->setLayout(_layout);
  _dock->setWidget(_frame);
  connect(_dock, &QDockWidget::visibilityChanged, this, &PanelPlugin::dockVisibilityChanged);

  updateEnabled();
}

PanelPlugin::~PanelPlugin() {
  // A dock never given to the window (a dropped or disabled panel) is nobody else's.
  if (_dock && !_dock->parent() && QCoreApplication::instance()) delete _dock;
}

QDockWidget* PanelPlugin::dock() const {
  return _dock;
}

ui::widget::PanelPluginWidget* PanelPlugin::content() const {
  return _content;
}

void PanelPlugin::run__(const QVariant& selection) {
  static_cast<void>(selection);
}

void PanelPlugin::updateEnabled_() {
  _enabled = !config::InternalConfigManager::supportsCentralizedPreferences() ||
             PluginManager::me()->enabled(QStringLiteral("menu"), panelTypeName, _name);
}

std::shared_ptr<IPlugin> PanelPlugin::clone__() const {
  // Only menu plug-ins are copied, and only a file that calls its panel a menu gets here: the
  // copy keeps the names and has no dock, so it is never docked and runs nothing.
  return std::shared_ptr<PanelPlugin>(new PanelPlugin(CopyOf{}, *this));
}

PanelPlugin::PanelPlugin(CopyOf, const PanelPlugin& other)
    : IPlugin(other._path), _path(other._path) {
  copyBaseFrom(other);
  _permission = other._permission;
}

bool PanelPlugin::onScreen() const {
  return _content && !_content->visibleRegion().isEmpty();
}

void PanelPlugin::jobSelectionChanged(std::shared_ptr<type::KilnJob> job) {
  if (!job || !_content || job->id == _lastJobId) return;
  // A hidden panel keeps the old id, so that showing it later still counts the job as new.
  if (!onScreen()) return;
  _lastJobId = job->id;
  _content->buildUI();
}

void PanelPlugin::selectionChanged() {
  if (_content && onScreen()) _content->buildUI();
}

void PanelPlugin::dockVisibilityChanged(bool visible) {
  if (visible && _content) _content->buildUI();
}

}  // namespace plugin::impl
