/*
 * Reads a submission plug-in file and turns what it defines into a job dialog. Construction runs
 * the file in a Python context of its own and copies the names, flags and callbacks of one
 * submission type. The first run__ calls processPlugin, which builds the argument pages, applies
 * overrides and defaults, and puts "view" into the context before the file's own callback runs.
 * Each run__ then makes a dialog or shows the one still open. Two tables shared by all plug-ins,
 * filled as files are read, let jobTypeFromJobMap find a plug-in's name from a job. Frames that no
 * dialog took are deleted here.
 */
#include "plugin/impl/SubmissionPlugin.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QStringDecoder>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/util/PagedArguments.h"
#include "plugin/integration/PythonClasses.h"
#include "plugin/integration/SubmissionViewWrapper.h"
#include "ui/SubmissionView.h"
#include "util/PythonContext.h"
#include "util/SourcePath.h"
#include "util/StoredText.h"

namespace plugin::impl {

namespace c = config::constants;

namespace {

// Both the entry of submission_types that holds the standard pages and the name of the page that
// trimBasicPage cuts down.
const QString basicsName = QStringLiteral("Kiln Basics");
const QString menuPluginType = QStringLiteral("menu");

// The plug-in file's callback names and the keys the plug-in keeps them under.
const QList<std::pair<QString, QString>> callbackNames = {
    {QStringLiteral("pre_show_validate"), QStringLiteral("preShowValidate")},
    {QStringLiteral("pre_dialog"), QStringLiteral("preDialog")},
    {QStringLiteral("post_dialog"), QStringLiteral("postDialog")},
    {QStringLiteral("pre_submit"), QStringLiteral("preSubmit")},
    {QStringLiteral("pre_submit_validate"), QStringLiteral("preSubmitValidate")},
    {QStringLiteral("post_submit"), QStringLiteral("postSubmit")},
    {QStringLiteral("post_preferences"), QStringLiteral("postPreferences")},
    {QStringLiteral("install"), QStringLiteral("install")}};

// Both start with the built-in command-line types, which no plug-in can take over.
QMap<QString, QString> builtInCommandLineTypes() {
  return {{QStringLiteral("cmdline"), QStringLiteral("Command-line (single)")},
          {QStringLiteral("cmdrange"), QStringLiteral("Command-line (batch)")}};
}

// Submission type to plug-in name. The table is made on first use and shared by the whole process,
// so it outlives the plug-ins that add to it.
QMap<QString, QString>& submitTypeToSmpleCmdType() {
  static QMap<QString, QString> table = builtInCommandLineTypes();
  return table;
}

// The same for a job's prototype, which jobTypeFromJobMap tries last.
QMap<QString, QString>& prototypeToSmpleCmdType() {
  static QMap<QString, QString> table = builtInCommandLineTypes();
  return table;
}

// An empty factory, the state at start, makes run__ build a ui::SubmissionView.
SubmissionPlugin::ViewFactory& viewFactory() {
  static SubmissionPlugin::ViewFactory factory;
  return factory;
}

// A name of an object of the plug-in file: a dictionary's item or an object's attribute. What is
// missing, or fails to read, is an invalid value (errors are printed by the interpreter's layer).
QVariant member(const QVariant& object, const QString& name) {
  if (object.typeId() == QMetaType::QVariantMap) return object.toMap().value(name);
  const auto python = object.value<PythonQtObjectPtr>();
  return python.isNull() ? QVariant() : python.getVariable(name);
}

// The list of names that a callable member gives; called, never evaluated as text.
QStringList calledNames(const QVariant& object, const QString& name) {
  const auto callable = member(object, name).value<PythonQtObjectPtr>();
  return callable.isNull() ? QStringList() : callable.call().toStringList();
}

// The text an override is shown as: the stored form where the value's type has one.
QString overrideText(const QVariant& value) {
  return util::hasStringConverter(util::normalizedVariantTypeName(value))
             ? util::variantToString(value)
             : value.toString();
}

// An argument's frame belongs to the form that took it; one no form took goes with the plug-in,
// and with it the editor that holds the argument.
void releaseUntaken(const std::shared_ptr<Argument>& argument) {
  QFrame* frame = argument ? argument->container() : nullptr;
  if (frame && !frame->parent()) delete frame;
}

}  // namespace

// The text is set last because the name is known only once the file has been read; when reading
// fails it is set from a name that readPlugin never filled in.
SubmissionPlugin::SubmissionPlugin(const QString& path, const QString& second)
    : IPlugin(path), _path(path), _fromLoadJob(!QFile::exists(path)) {
  _type = menuPluginType;
  _context = c::pluginTypeSubmission;
  _valid = readPlugin(path, second);
  setText(_name);
}

// The dialog goes first, taking the frames it adopted with it, so that releasePages is left with
// those that have no parent. "view" leaves the context before its wrapper is freed, as Python
// holds only a bare pointer to it. The callbacks and the type object are let go before the context
// they came from.
SubmissionPlugin::~SubmissionPlugin() {
  delete _view.data();
  if (_viewWrapper) _pythonContext.removeVariable(QStringLiteral("view"));
  _viewWrapper.reset();
  releasePages();
  _callbacks.clear();
  _typeObject.clear();
  _pythonContext = PythonQtObjectPtr();
}

bool SubmissionPlugin::readPlugin(const QString& path, const QString& second) {
  static_cast<void>(second);
  _pythonContext = util::createNewKilnPythonContext();
  // Loaded before the plug-in's file, so that the file can use what these define.
  util::loadPythonFilesFromStandardDirectory(_pythonContext, QStringLiteral("python"));
  QFile file(path);
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    // Decoded once, so that non-ASCII text reaches Python as written.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString source = utf8(file.readAll());
    if (utf8.hasError())
      KILN_LOG(c::logLevelWarning,
               QStringLiteral("Submission plugin '%1' is not valid UTF-8: the bytes that are not "
                              "read as U+FFFD")
                   .arg(path));
    _pythonContext.evalScript(source, PythonQtObjectPtr::fileInput, path);
  }
  // Read before the check for types, so a file without a submission type still has its command
  // template kept.
  _commandTemplate = _pythonContext.getVariable(QStringLiteral("command_template")).toString();

  QVariantMap types = _pythonContext.getVariable(QStringLiteral("submission_types")).toMap();
  types.remove(basicsName);
  if (types.isEmpty()) return false;
  // The map is sorted by key, so this is the lowest name, not the first one written: with "Beta"
  // and then "Alpha" in the file, the plug-in becomes "Alpha" and "Beta" is ignored.
  _typeObject = types.first();
  _name = _typeName = _dialogTypeName = types.firstKey();

  // A missing member reads as empty text, or as false in flag below, and replaces the member's
  // initial value: without has_cmd in the file, _hasCmd goes from true to false.
  const auto text = [this](const char* name) {
    return member(_typeObject, QLatin1String(name)).toString();
  };
  const auto flag = [this](const char* name) {
    return member(_typeObject, QLatin1String(name)).toBool();
  };
  _prototype = text("prototype");
  _help = text("help");
  _hasRange = flag("has_range");
  _hasCmd = flag("has_cmd");
  _category = text("category");
  _threadControl = text("thread_control");
  _menuOrder = flag("menu_order") ? 1 : 0;
  _controlChanged = flag("control_changed");
  _rangeRequired = flag("range_required");
  _canPadFrames = flag("can_pad_frames");
  _canBatch = flag("can_batch");
  _canChunk = flag("can_chunk");
  // Chunking needs the batch parameters too, so can_chunk alone is enough for trimBasicPage to
  // keep them.
  _canBatch = _canBatch || _canChunk;
  _submitType = text("type");

  const QString group = text("group");
  if (!group.isEmpty()) setGroup(group);
  // Has to follow the assignment of _name, by which updateEnabled_ looks up the preference.
  updateEnabled();

  const QVariantMap callbacks = member(_typeObject, QStringLiteral("callbacks")).toMap();
  // Each known key gets an entry, whether or not the file has that callback, so users test the
  // value with isNull() and not the key's presence.
  for (const auto& [fileName, key] : callbackNames)
    _callbacks.insert(key, getCallback(callbacks, fileName));

  // The first plug-in to bring a type or prototype keeps it; reading the same file again, as
  // clone__ does, changes nothing here.
  if (!submitTypeToSmpleCmdType().contains(_submitType))
    submitTypeToSmpleCmdType().insert(_submitType, _name);
  if (!prototypeToSmpleCmdType().contains(_prototype))
    prototypeToSmpleCmdType().insert(_prototype, _name);
  return true;
}

// Pages and fields follow the order of the lists that page_names and field_names return, while the
// objects come from the dictionaries pages and fields. A listed page without an object still gets
// an entry, with no arguments; a listed field without one adds nothing. One field can hold several
// arguments.
SubmissionPlugin::PageMap SubmissionPlugin::buildPages(const QVariant& owner) const {
  PageMap pages;
  const QVariantMap pageObjects = member(owner, QStringLiteral("pages")).toMap();
  for (const QString& pageName : calledNames(owner, QStringLiteral("page_names"))) {
    if (pages.contains(pageName)) {
      KILN_LOG(c::logLevelWarning,
               QStringLiteral("Submission plugin '%1' lists page '%2' more than once: the "
                              "later one is kept in the first place")
                   .arg(_name, pageName));
      for (const auto& argument : pages.value(pageName).values()) releaseUntaken(argument);
    }
    const QVariant page = pageObjects.value(pageName);
    const QVariantMap fields = member(page, QStringLiteral("fields")).toMap();
    Argument::ArgumentMap arguments;
    for (const QString& fieldName : calledNames(page, QStringLiteral("field_names"))) {
      for (const QVariant& object : fields.value(fieldName).toList()) {
        const QString name = member(object, QStringLiteral("name")).toString();
        auto argument =
            std::make_shared<Argument>(name, member(object, QStringLiteral("key")).toString(),
                                       member(object, QStringLiteral("args")).toMap());
        argument->configure();
        if (arguments.contains(name)) {
          KILN_LOG(c::logLevelWarning,
                   QStringLiteral("Submission plugin '%1' has argument '%2' more than once on "
                                  "page '%3': the later one is kept in the first place")
                       .arg(_name, name, pageName));
          // The replaced argument will be in no map, so releasePages could not find its frame
          // later.
          releaseUntaken(arguments.value(name));
        }
        arguments.insert(name, argument);
      }
    }
    pages.insert(pageName, arguments);
  }
  return pages;
}

// Removes the standard parameters this type has no use for. Names that are not on the page do no
// harm: the lookup gives null, which releaseUntaken accepts.
void SubmissionPlugin::trimBasicPage() {
  if (!_basicPages.contains(basicsName)) return;
  Argument::ArgumentMap& page = _basicPages[basicsName];
  const auto remove = [&page](const QStringList& names) {
    for (const QString& name : names) {
      releaseUntaken(page.value(name));
      page.remove(name);
    }
  };
  // Without a range there is nothing to batch: has_range false with can_batch true drops all four
  // range parameters and resets _canBatch. With a range but no batching, "Range" and "Range
  // Execution Order" stay.
  if (!_hasRange) {
    remove({"Range", "Range Execution Mode", "Range Execution Size", "Range Execution Order"});
    _canBatch = false;
  } else if (!_canBatch) {
    remove({"Range Execution Size", "Range Execution Mode"});
  }
  if (!_canPadFrames) remove({"Frame Padding"});
  if (_threadControl == QLatin1String("all")) return;
  // Python's False arrives here as the text "false". Any other text except "all" keeps "Threads
  // per instance" and drops only the all-cores choice.
  if (_threadControl.isEmpty() || _threadControl == QLatin1String("false"))
    remove({"Threads per instance", "Instances use all cores"});
  else
    remove({"Instances use all cores"});
}

// Builds all pages anew, dropping earlier ones. The order matters: trimming comes before the
// overrides, watch lists need both page maps complete, and "view" must exist before the
// postPreferences callback, which may use it.
void SubmissionPlugin::processPlugin() {
  releasePages();
  const QVariantMap overrides = _pythonContext.getVariable(QStringLiteral("overrides")).toMap();
  QVariantMap types = _pythonContext.getVariable(QStringLiteral("submission_types")).toMap();
  const QVariant basics = types.take(basicsName);
  _basicPages = buildPages(basics);
  trimBasicPage();
  if (!types.isEmpty()) {
    _typePages = buildPages(_typeObject);
    // Overrides map a standard page to parameter names and values, such as "Kiln Basics" to "Frame
    // Padding" and 4. Unknown pages and names are skipped, and so are trimmed ones: with
    // can_pad_frames false that entry has no effect.
    for (auto page = overrides.cbegin(); page != overrides.cend(); ++page) {
      if (!_basicPages.contains(page.key())) continue;
      const Argument::ArgumentMap arguments = _basicPages.value(page.key());
      const QVariantMap values = page.value().toMap();
      for (auto value = values.cbegin(); value != values.cend(); ++value) {
        const std::shared_ptr<Argument> argument = arguments.value(value.key());
        if (!argument) continue;
        argument->setDefault(value.value());
        argument->setStringValue(overrideText(value.value()), true);
      }
    }
    for (const auto& page : _typePages.values())
      for (const auto& argument : page.values()) argument->fillWatchList(_basicPages, _typePages);
  }
  // Runs after the overrides, so that setDefault has already replaced the defaults of the
  // parameters concerned.
  for (const PageMap* pages : {&_basicPages, &_typePages})
    for (const auto& page : pages->values())
      for (const auto& argument : page.values()) argument->loadDefault();

  _allPages = _basicPages;
  // A type page with the same name as a standard page takes its place in _allPages; both stay in
  // their own maps.
  for (const auto& [name, page] : _typePages) _allPages.insert(name, page);

  _viewWrapper =
      std::make_shared<integration::SubmissionViewWrapper>(_allPages, _pythonContext, true);
  _viewWrapper->setSubmissionPlugin(this);
  integration::addSubmissionClasses();
  _pythonContext.addVariable(QStringLiteral("view"), QVariant::fromValue(_viewWrapper.get()));

  const PythonQtObjectPtr postPreferences = _callbacks.value(QStringLiteral("postPreferences"));
  if (!postPreferences.isNull()) postPreferences.call();
  _processed = true;
}

// Pages are built on the first run only. In modify mode the dialog gets the standard pages alone,
// since typePages stays empty, and it runs modally; otherwise it is shown and the call returns at
// once. A dialog that still exists is reused, with the pages it was made with.
void SubmissionPlugin::run__(const QVariant& argument) {
  static_cast<void>(argument);
  if (!_processed) processPlugin();
  PageMap typePages;
  if (_modify) {
    for (const auto& page : _basicPages.values())
      for (const auto& basic : page.values()) basic->setModifyMode();
  } else {
    typePages = _typePages;
  }
  if (!_view) {
    const ViewFactory& factory = viewFactory();
    // A factory must return a dialog, as the result is used without a null check.
    _view = factory ? factory(this, _name, _dialogTypeName, _basicPages, typePages, _pythonContext,
                              _callbacks)
                    : new ui::SubmissionView(this, _name, _dialogTypeName, _basicPages, typePages,
                                             _pythonContext, _callbacks);
    if (config::InternalConfigManager::runSubmitFromCommandLine()) {
      // Ends the program once the last visible submission dialog has finished. QDialog hides
      // itself before it emits finished, so the sender does not count as visible.
      QObject::connect(_view, &QDialog::finished, qApp, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (qobject_cast<ui::SubmissionView*>(widget) && widget->isVisible()) return;
        }
        QCoreApplication::quit();
      });
    }
    // Made once here, before a modal run: the dialog may be gone when exec() returns.
    connect(_view, &QObject::destroyed, this, &SubmissionPlugin::onViewDestroyed);
  }
  _view->setWindowTitle(_typeName);
  if (_modify) {
    _view->setModify();
    _view->exec();
  } else {
    _view->show();
  }
}

// Without centralized preferences every submission plug-in is enabled.
void SubmissionPlugin::updateEnabled_() {
  _enabled = config::InternalConfigManager::supportsCentralizedPreferences()
                 ? PluginManager::me()->enabled(menuPluginType, c::pluginTypeSubmission, _name)
                 : true;
}

// The copy reads the file again into a new context and starts unprocessed; pages, job ids and the
// modify state do not carry over.
std::shared_ptr<IPlugin> SubmissionPlugin::clone__() const {
  auto copy = std::make_shared<SubmissionPlugin>(_path);
  copy->setContext(_context);
  copy->setUpdateEnabled(_hook);
  return copy;
}

// Emits even when the text is unchanged.
void SubmissionPlugin::setCommandTemplate(const QString& text) {
  _commandTemplate = text;
  emit commandLineChanged();
}

PythonQtObjectPtr SubmissionPlugin::installer() const {
  return _callbacks.value(QStringLiteral("install"));
}

ui::SubmissionView* SubmissionPlugin::view() const {
  return _view;
}

// With _view null, the next run__ makes a new dialog.
void SubmissionPlugin::onViewDestroyed(QObject* object) {
  static_cast<void>(object);
  _view = nullptr;
}

void SubmissionPlugin::releasePages() {
  // All pages too: they hold the parameters that setBasicPages left out.
  for (const PageMap* pages : {&_basicPages, &_typePages, &_allPages})
    for (const auto& page : pages->values())
      for (const auto& argument : page.values()) releaseUntaken(argument);
  // Cleared only after the loop, which needs the arguments to reach their frames.
  _allPages.clear();
  _typePages.clear();
  _basicPages.clear();
}

// The first key present decides, even if its lookup fails: a package with an unknown submitType
// gives an empty name and prototype is not tried. simpleCmdType is returned as it stands, without
// a table. A job with only the prototype "cmdrange" gives "Command-line (batch)".
QString SubmissionPlugin::jobTypeFromJobMap(const QVariantMap& job) {
  const QString package = QStringLiteral("package");
  const QVariantMap packageMap = job.value(package).toMap();
  if (job.contains(package) && packageMap.contains(QStringLiteral("simpleCmdType")))
    return packageMap.value(QStringLiteral("simpleCmdType")).toString();
  if (job.contains(package) && packageMap.contains(QStringLiteral("submitType")))
    return submitTypeToSmpleCmdType().value(
        packageMap.value(QStringLiteral("submitType")).toString());
  if (job.contains(QStringLiteral("prototype")))
    return prototypeToSmpleCmdType().value(job.value(QStringLiteral("prototype")).toString());
  return {};
}

// Affects dialogs made from now on; one already open stays as it is.
void SubmissionPlugin::setViewFactory(ViewFactory factory) {
  viewFactory() = std::move(factory);
}

}  // namespace plugin::impl
