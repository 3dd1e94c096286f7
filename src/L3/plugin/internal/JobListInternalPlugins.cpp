/*
 * Builds the job list's context-menu entries and hands them to a plugin registry in a fixed
 * sequence. The plain actions are made first, one entry per confirmed farm command is appended,
 * and a single loop then registers them all under the same group. The log base is set at the start
 * of registration, so it is in place before a log action can look for a folder.
 */
#include "plugin/internal/JobListInternalPlugins.h"

#include <memory>

#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuFunctionPlugin.h"
#include "plugin/internal/ConfirmedJobActions.h"
#include "plugin/internal/JobListActions.h"
#include "zxsettings.h"

namespace plugin::internal {
namespace {

using impl::MenuFunctionPlugin;

std::shared_ptr<MenuFunctionPlugin> action(const QString& name, MenuFunctionPlugin::Action run,
                                           const QString& permission = QString()) {
  auto plugin = std::make_shared<MenuFunctionPlugin>(
      std::move(run), name, config::constants::pluginTypeJobContextMenu, QString());
  // An empty permission is not passed on, so such an action keeps the setting a new plugin starts
  // with.
  if (!permission.isEmpty()) plugin->setPermission(permission);
  return plugin;
}

}  // namespace

void addJobListInternalPlugins() {
  addJobListInternalPlugins(*PluginManager::me());
}

void addJobListInternalPlugins(PluginManager& registry) {
  // The initializer of a function-local static runs once per process, so later calls, also those
  // with another registry, keep the first log base.
  static const bool baseFixed = [] {
    const ZxString path = zxgetclientlogpath();
    jobLogBase() = QString::fromUtf8(path.value(), path.length());
    return true;
  }();
  Q_UNUSED(baseFixed);

  // The hook can only narrow the state it is given: a disabled action stays disabled, and the
  // short-circuit then spares the folder lookup.
  const auto logFolderHook = [](bool enabled) { return enabled && selectedJobsHaveLogFolder(); };
  auto openLogs = action(QStringLiteral("Open log directory"), openLogFolders);
  openLogs->setUpdateEnabled(logFolderHook);
  auto zipLogs = action(QStringLiteral("Zip log directory"), zipLogFolders);
  zipLogs->setUpdateEnabled(logFolderHook);

  QList<std::shared_ptr<MenuFunctionPlugin>> plugins{
      action(QStringLiteral("Modify Job"), modifyJobs, QStringLiteral("modify")),
      action(QStringLiteral("Prioritize"), prioritizeJobs, QStringLiteral("modify")),
      action(QStringLiteral("Filter by PGRP"), [](const QVariant&) { filterByProcessGroup(); }),
      action(QStringLiteral("Copy IDs to clipboard"), [](const QVariant&) { copyJobIds(); }),
      action(QStringLiteral("Save As"), [](const QVariant&) { saveJobAs(); }),
      openLogs,
      zipLogs,
      action(QStringLiteral("Run in local shell"), [](const QVariant&) { runInLocalShell(); })};
  // The record is captured by value, so the entry does not depend on the loop's reference once
  // registration is over.
  for (const ConfirmedJobAction& confirmed : confirmedJobActions())
    plugins << action(
        confirmed.name,
        [confirmed](const QVariant& selection) { confirmAndRun(confirmed, selection); },
        confirmed.permission);
  for (const auto& plugin : plugins) registry.addInternalPlugin(QStringLiteral("Admin"), plugin);
}

}  // namespace plugin::internal
