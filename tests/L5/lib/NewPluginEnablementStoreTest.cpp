// The main window's enablement of newly found plug-ins against the real central store: new
// names are stored as enabled, a stored choice is kept, and a map that gains nothing is not
// written.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PreferenceStoreTestEnv.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"
#include "util/StoredText.h"
#include "util/Strings.h"
#include "util/Username.h"

namespace {

namespace c = config::constants;
using kilntest::PgStoreTest;

// The smallest plug-in that can stand in a registry: a type, a context and a name, marked valid,
// with a run that does nothing.
class NamedPlugin : public plugin::IPlugin {
 public:
  NamedPlugin(const QString& type, const QString& context, const QString& name) {
    _type = type;
    _context = context;
    _name = name;
    _valid = true;
  }

 protected:
  void run__(const QVariant&) override {}
  // A clone is built anew from the same three texts, which are all the state this plug-in sets.
  std::shared_ptr<IPlugin> clone__() const override {
    return std::make_shared<NamedPlugin>(_type, _context, _name);
  }
};

class PgNewPluginEnablementTest : public PgStoreTest {
 protected:
  static void add(plugin::PluginManager& registry, const QString& type, const QString& context,
                  const QString& name) {
    // The plug-in goes straight into the registry's map for this type and context, so no plug-in
    // has to be loaded from disk.
    registry.plugins(type, context)
        .insert(name, std::make_shared<NamedPlugin>(type, context, name));
  }
  // A map as the store keeps it.
  static QString asStored(const QVariantMap& map) {
    // Expected values pass through the same text form and packing as stored ones, so the tests can
    // compare the column's text directly.
    return util::packForDB(util::variantToString(map));
  }
  // The login user's stored value of the key.
  static QString stored(const QString& key) {
    // The column name is quoted because user is a reserved word in PostgreSQL. An empty result can
    // mean that no row exists.
    return rows(QStringLiteral("select v.value from prefs.preference_values v join "
                               "prefs.preferences p on p.id = v.preference where p.key = '%1' "
                               "and v.\"user\" = '%2'")
                    .arg(key, util::username()));
  }
};

TEST_F(PgNewPluginEnablementTest, NewNamesStoredTrueAndStoredChoicesKept) {
  config::ConfigManager::reset();
  ASSERT_TRUE(config::InternalConfigManager::supportsCentralizedPreferences());
  const auto jobs = config::ConfigManager::config(c::configUIEnabledJobPlugins);
  // Guards the rest of the test: with another kind of entry, the database checks below would prove
  // nothing.
  ASSERT_EQ(jobs->type(), "CentralizedConfig");
  jobs->setValue(QVariantMap{{"Kept Off", false}});
  // The choice must already be in the database, or the later check could not show that it was
  // kept.
  ASSERT_EQ(stored("UI_ENABLED_JOB_PLUGINS"), asStored({{"Kept Off", false}}));

  plugin::PluginManager registry;
  add(registry, "menu", "job", "Kept Off");
  add(registry, "menu", "job", "New One");
  // A panel plug-in with the context "host" shows that the type decides here: its name lands in
  // the panel map and the host map gets no row.
  add(registry, "panel", "host", "Lock Schedule");
  ui::KilnUIMainWindow::enableNewPlugins(registry);

  // The stored false survives and only the missing name is added as true.
  const QVariantMap expected{{"Kept Off", false}, {"New One", true}};
  EXPECT_EQ(jobs->value().toMap(), expected);
  EXPECT_EQ(stored("UI_ENABLED_JOB_PLUGINS"), asStored(expected));
  EXPECT_EQ(stored("UI_ENABLED_PANEL_PLUGINS"), asStored({{"Lock Schedule", true}}));
  EXPECT_EQ(stored("UI_ENABLED_HOST_PLUGINS"), "") << "a context without plug-ins: no row";

  // Nothing new: the entries are not set at all.
  PreferenceManager::clearCache();
  // One text captures every value row. The ids fix the order, and coalesce keeps a row with a null
  // value from dropping out of the aggregate.
  const QString all = QStringLiteral(
      "select string_agg(id::text || '=' || coalesce(value, ''), ';' order by id) from "
      "prefs.preference_values");
  const QString before = rows(all);
  // The spy starts after the first round, so it counts only signals of the second.
  QSignalSpy changed(jobs.get(), &config::IConfig::valueChanged);
  ui::KilnUIMainWindow::enableNewPlugins(registry);
  EXPECT_EQ(changed.count(), 0);
  // The rows would look the same if equal values were written again, which is why the signal count
  // is checked as well.
  EXPECT_EQ(rows(all), before);
  EXPECT_EQ(stored("UI_ENABLED_JOB_PLUGINS"), asStored(expected));
}

}  // namespace
