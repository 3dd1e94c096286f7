// The catalogue of settings: fifty entries with unique keys, unique orders within each box of the
// settings view, the areas in page order, defaults of the setting's type, and the refusal of a
// single-precision default by the general creation path.

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

#include "config/Constants.h"
#include "config/impl/MemoryConfig.h"
#include "exception/AssertionFailureError.h"
#include "type/ValueTypes.h"

namespace catalogue_test {

using namespace config::constants;

// Walks the whole catalogue once and collects keys and positions in sets, so that a clash is
// reported at the later of the two entries, with its key in the trace.
TEST(Catalogue, KeysAreUniqueAndOrdersUniqueWithinEachGroup) {
  // Adding or removing a setting means changing this number as well.
  ASSERT_EQ(configCatalogue.size(), 50);
  QSet<QString> keys;
  QSet<QString> places;
  for (const type::ConfigDetail& detail : configCatalogue) {
    SCOPED_TRACE(detail.key.toStdString());
    EXPECT_FALSE(keys.contains(detail.key));
    keys.insert(detail.key);
    // Area, group and order together form the position. Font size gives "UI/Display/1" and viewer
    // path remapping "Customization/Viewing/1": the same order is fine in different groups, but a
    // second "UI/Display/1" would fail.
    const QString place =
        QStringLiteral("%1/%2/%3").arg(detail.area, detail.group).arg(detail.order);
    EXPECT_FALSE(places.contains(place)) << place.toStdString();
    places.insert(place);
    EXPECT_EQ(detail.key, detail.key.toUpper());
    EXPECT_FALSE(detail.label.isEmpty());
    EXPECT_TRUE(detail.defaultValue.isValid());
    // An area outside the page order passes only if it is configSecurityArea, so a mistyped area
    // name fails here.
    EXPECT_TRUE(configAreaOrder.contains(detail.area) || detail.area == configSecurityArea);
  }
}

TEST(Catalogue, AreasInPageOrderAndPluginEntriesInContextOrder) {
  EXPECT_EQ(configAreaOrder, QStringList({"UI", "Kiln", "Customization", "Plugins", "Filtering"}));
  QStringList plugins;
  // Keys are gathered in list order, so moving an entry fails the comparison just as renaming one
  // does.
  for (const type::ConfigDetail& detail : enabledPluginsDetails) plugins << detail.key;
  EXPECT_EQ(plugins, QStringList({"UI_ENABLED_SUBMISSION_PLUGINS", "UI_ENABLED_JOB_PLUGINS",
                                  "UI_ENABLED_HOST_PLUGINS", "UI_ENABLED_FRAME_PLUGINS",
                                  "UI_ENABLED_INSTANCE_PLUGINS", "UI_ENABLED_PANEL_PLUGINS"}));
}

// Samples entries from several areas and compares their fields with literals, covering int, float,
// double, bool, string, table and string map defaults, and both hidden and shown entries.
TEST(Catalogue, EntriesCarryTheirTextsDefaultsAndFlags) {
  struct Case {
    // A reference to the catalogue constant, so the table compares the real entry without copying
    // it.
    const type::ConfigDetail& detail;
    const char* area;
    const char* group;
    const char* key;
    const char* label;
    const char* typeName;
    QVariant defaultValue;
    int order;
    bool shown;
  };
  const Case cases[] = {
      {configUIFontSize, "UI", "Display", "UI_FONT_SIZE", "Font size", "int", 9, 1, true},
      {configUIMaxLogFileSize, "UI", "Logs", "UI_MAX_LOGFILE_SIZE",
       "Max log file size (requires restart)", "float", QVariant(-1.0f), 12, true},
      {configUITrackerScriptKey, "UI", "Tracker", "UI_TRACKER_SCRIPT_KEY", "Tracker script key",
       "QString", QString(), 16, true},
      {configKilnIsAdmin, "Kiln", "Admin", "KILN_IS_ADMIN", "Is the current user a Kiln admin",
       "bool", false, 0, false},
      {configKilnSupervisorTimeout, "Kiln", "Supervisor", "KILN_SUPERVISOR_TIMEOUT",
       "Supervisor timeout", "double", 60.0, 10, true},
      {configUIJobLimitNDays, "Kiln", "Updates", "UI_JOB_LIMIT_N_DAYS", "Job limit (n days)",
       "double", 0.0, 60, true},
      {configUIJobColumnFilters, "Kiln", "Advanced", "UI_JOB_COLUMN_FILTERS",
       "Filter database (job) columns", "QList<QList<QString>>", QVariant::fromValue(type::Table()),
       90, true},
      {configUIViewerPathRemapping, "Customization", "Viewing", "UI_VIEWER_PATH_REMAPPING",
       "Viewer path remapping", "QList<std::pair<QString,QString>>",
       QVariant::fromValue(StringMap()), 1, true},
      {configUIFilterORSeparator, "Filtering", "Filter", "UI_FILTER_OR_SEPARATOR", "OR separator",
       "QString", QStringLiteral(";"), 7, true},
      {configSecAutomaticallyAddUnknownUsers, "Security", "Security",
       "SEC_AUTOMATICALLY_ADD_UNKNOWN_USERS", "Add new users to the security lib automatically",
       "bool", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.detail.area, c.area);
    EXPECT_EQ(c.detail.group, c.group);
    EXPECT_EQ(c.detail.key, c.key);
    EXPECT_EQ(c.detail.label, c.label);
    // The type name is compared apart from the value because QVariant can find numbers of
    // different types equal: an int 0 in place of the double 0.0 could pass the value check alone.
    // EXPECT_STREQ compares the characters; EXPECT_EQ would compare pointers.
    EXPECT_STREQ(c.detail.defaultValue.typeName(), c.typeName);
    EXPECT_EQ(c.detail.defaultValue, c.defaultValue);
    EXPECT_EQ(c.detail.order, c.order);
    EXPECT_EQ(c.detail.availableInPreferences, c.shown);
  }
  EXPECT_EQ(configUIJobLimitNJobs.description,
            "Limit the number of jobs to the latest N jobs.  A value of 0 means no limit.");
  // Only the end of the description is pinned, namely the list of column names with its line
  // breaks; the wording before it may change freely.
  EXPECT_TRUE(configUIExcludeJobColumns.description.endsWith(
      "Columns that can be excluded include:\n"
      "(cluster, priority, name, label, cpus, max_cpus, data, restrictions, requirements,\n"
      "reservations, hosts, omithosts, groups, omitgroups, env, prototype,\n"
      "path, timesubmit, timestart, timecomplete, prod_show, prod_shot, prod_seq, prod_client, "
      "prod_dept,\n"
      "prod_custom1, prod_custom2, prod_custom3, prod_custom4, prod_custom5, dependency)"));
}

TEST(Catalogue, ChoiceDefaultsOfferTheirChoices) {
  // A choice value pairs the offered choices with the chosen one, so a default has to carry its
  // whole list along with the selection.
  const auto tabs = configUIPanelTabPosition.defaultValue.value<ChoiceValue>();
  EXPECT_EQ(tabs.first, QStringList({"Top", "Bottom", "Left", "Right", "Outer Sides"}));
  EXPECT_EQ(tabs.second, "Top");
  // One empty choice, none chosen: no override applies.
  const auto override = configKilnOverrideSupervisor.defaultValue.value<ChoiceValue>();
  // A list holding one empty string, which is not the same as an empty list: there is still one
  // item to offer.
  EXPECT_EQ(override.first, QStringList({QString()}));
  EXPECT_TRUE(override.second.isEmpty());
}

TEST(Catalogue, GeneralCreationRefusesAFloatDefaultAndTakesADouble) {
  // The prototype is built straight from a double entry and serves only to reach makeConfig(),
  // where the default's type is checked.
  const config::impl::MemoryConfig prototype(configKilnSupervisorTimeout);
  try {
    prototype.makeConfig(configUIMaxLogFileSize);
    ADD_FAILURE() << "a float default was accepted";
  } catch (const exception::AssertionFailureError& error) {
    // The refusal identifies the setting as area, key and label joined by "::", so the message
    // alone is enough to find the entry.
    EXPECT_EQ(error.furtherInformation(),
              "Float config types are not supported, use doubles "
              "(UI::UI_MAX_LOGFILE_SIZE::Max log file size (requires restart)).");
  }
  // The double default 0.0 goes through the same call that refused the float, and the new entry
  // takes its kind from the prototype and its value and visibility from the detail.
  const auto made = prototype.makeConfig(configKilnLimitJobLogSize);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->type(), "MemoryConfig");
  EXPECT_EQ(made->value(), QVariant(0.0));
  EXPECT_TRUE(made->availableInPreferences());
}

TEST(Constants, CommandLineOptionsAndFixedValues) {
  QStringList names;
  // Each option is flattened to short name, long name and value name. "n/nostate/" ends in a slash
  // because that option's value name is empty.
  for (const CommandLineArgument& argument : argumentCommandLineArguments)
    names << argument.shortName + "/" + argument.name + "/" + argument.valueName;
  EXPECT_EQ(names, QStringList({"j/submitJobtype/submitJobtype", "d/submitDict/submitDictionary",
                                "p/submitPkl/submitPickle", "f/submitJSON/submitJSONFile",
                                "n/nostate/", "c/config/config"}));
  EXPECT_EQ(kilnEpochOffset, 946702800);
  // 7.5 has an exact binary form, so comparing floats for equality is reliable here.
  EXPECT_EQ(minimumSupportedSupervisorVersion, 7.5f);
  EXPECT_EQ(supportedPipelineVariableTypes,
            QStringList({"boolean", "text", "stringlist", "stringmap", "integer", "real"}));
  // Five contexts, one fewer than the plugin entries checked earlier: panel plugins have an entry
  // there but no menu context here.
  EXPECT_EQ(configMenuPluginContexts,
            QStringList({"submission", "job", "host", "frame", "instance"}));
  EXPECT_EQ(configKilnProxyEncryptionKey.defaultValue, QVariant(QStringLiteral("k1Ln")));
  // Settings under this prefix must stay out of the catalogue, although the encryption key checked
  // just above is declared among the constants.
  EXPECT_TRUE(
      std::none_of(configCatalogue.cbegin(), configCatalogue.cend(),
                   [](const type::ConfigDetail& d) { return d.key.startsWith("KILN_PROXY"); }))
      << "not shown";
}

}  // namespace catalogue_test
