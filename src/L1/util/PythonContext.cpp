/*
 * Prepares Python modules for the application and runs plug-in files in them. The shared main
 * module and each fresh module go through the same preparation, which extends sys.path ahead of
 * the imports that may need the added folders. The loader prepares nothing itself, so its caller
 * passes a context that has been through that preparation. The only state kept here is the flag
 * for the main module.
 */
#include "util/PythonContext.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "logging/LogManager.h"
#include "util/CodeSafety.h"
#include "util/python/PythonQt.h"

namespace util {

namespace {

// Covers the main module only; a new module is prepared at its creation without looking at this
// flag.
std::atomic<bool> mainContextPrepared{false};

}  // namespace

QString resourcesDirectory() {
  return config::InternalConfigManager::config(config::constants::configInternalKilnResourcesPath);
}

QString pluginsDirectory() {
  return resourcesDirectory() + QStringLiteral("/plugins");
}

void initializeKilnPythonContext(const PythonQtObjectPtr& context) {
  // Folders and the address are handed to Python as values, never written into the source.
  const auto appendPath = [&](const QString& folder) {
    context.call(QStringLiteral("sys.path.append"), {folder});
  };
  const QString plugins = pluginsDirectory();
  // Has to run before the first appendPath, which reaches sys.path through the name sys in this
  // context.
  context.evalScript(QStringLiteral("import sys"));
  // Python searches the folders in list order, so when two of them hold a module of the same name,
  // the one appended earlier wins.
  appendPath(resourcesDirectory());
  appendPath(plugins);
  appendPath(plugins + QStringLiteral("/submission"));
  appendPath(plugins + QStringLiteral("/python"));
  appendPath(plugins + QStringLiteral("/support"));
  appendPath(plugins + QStringLiteral("/appui"));
  context.evalScript(QStringLiteral("import os"));
  context.evalScript(QStringLiteral("import collections"));
  context.evalScript(QStringLiteral("import string"));
  context.evalScript(QStringLiteral("import zxUtils"));
  context.evalScript(QStringLiteral("import pprint"));
  context.evalScript(QStringLiteral("from PythonQt.ebz import *"));
  context.evalScript(QStringLiteral("import PythonQt"));
  // The API folder goes on the path before zx is imported, and zx is imported before its
  // setsupervisor is called by name.
  appendPath(config::ConfigManager::me()
                 ->config(config::constants::configKilnPythonApiPath)
                 ->value()
                 .toString());
  context.evalScript(QStringLiteral("import zx"));
  context.call(QStringLiteral("zx.setsupervisor"),
               {config::InternalConfigManager::supervisorAddress()});
  // The interpreter's modules share one sys.path, so each further preparation appends the same
  // folders again. Keeping the first of each leaves the search order as it was: [a, b, a] becomes
  // [a, b].
  context.evalScript(
      QStringLiteral("unique_path = []\nfor path in sys.path:\n if path not in unique_path:\n"
                     "  unique_path.append(path)\nsys.path = unique_path"));
  context.evalScript(QStringLiteral("class KilnUI:\n  pass\nkilnui = KilnUI()"));
  context.evalScript(QStringLiteral("kilnui.menus = KilnUI()"));
  context.evalScript(QStringLiteral("kilnui.plugins = KilnUI()"));
  context.evalScript(QStringLiteral("kilnui.global_parameters = KilnUI()"));
}

PythonQtObjectPtr getMainKilnPythonContext() {
  PythonQtObjectPtr context = PythonQt::self()->getMainModule();
  // A second preparation would bind kilnui to a new, empty object and lose whatever had been
  // attached to the old one.
  if (!mainContextPrepared) {
    initializeKilnPythonContext(context);
    mainContextPrepared = true;
  }
  return context;
}

PythonQtObjectPtr createNewKilnPythonContext() {
  PythonQtObjectPtr context = PythonQt::self()->createUniqueModule();
  initializeKilnPythonContext(context);
  return context;
}

void loadPythonFilesFromStandardDirectory(PythonQtObjectPtr context, const QString& subdirectory) {
  const QString folder = QStringLiteral("%1/%2").arg(pluginsDirectory(), subdirectory);
  QStringList files;
  QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    if (path.endsWith(QLatin1String(".py"))) files << path;
  }
  // The walk gives no fixed order, and the files share one context, so a later file can see names
  // an earlier one defined. Sorting whole paths keeps that order stable: "a.py" runs before
  // "a/b.py", since "." sorts before "/".
  std::sort(files.begin(), files.end());
  for (const QString& path : files) {
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
      const QString unsafe = codeChangeableByOthers(path);
      // An empty answer lets the file run; any other text is the reason that goes into the
      // warning.
      if (!unsafe.isEmpty()) {
        KILN_LOG(config::constants::logLevelWarning,
                 QStringLiteral("Python file %1 skipped: %2").arg(path, unsafe));
        continue;
      }
      // Decoded once, as UTF-8, so that non-ASCII text reaches Python intact.
      context.evalScript(QString::fromUtf8(file.readAll()), PythonQtObjectPtr::fileInput, path);
    } else {
      // Logged under the folder's name, as the loader's messages always have been.
      logging::LogManager::log(config::constants::logLevelError,
                               QStringLiteral("Failed to load: %1").arg(path),
                               QStringLiteral("../src/L1/util/python"), __LINE__);
    }
  }
}

}  // namespace util
