// One configuration entry: the environment override "KILNUI_<key>", writes that always reach the
// back end and announce themselves, the flags and hints of the settings view, and the
// end-of-configuration callback.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <stdexcept>

#include "TestConfigDetail.h"
#include "config/impl/FunctionConfig.h"
#include "config/impl/MemoryConfig.h"

namespace config_entry_test {

using config::IConfig;
using config::impl::FunctionConfig;
using config::impl::MemoryConfig;

// Sets (or, with a null text, unsets) one variable for the length of a scope.
class ScopedVariable {
 public:
  // A null text and an empty one differ here: null removes the variable, while "" leaves it set
  // but empty. The override table needs both cases.
  ScopedVariable(const char* name, const char* text) : _name(name) {
    if (text)
      qputenv(name, text);
    else
      qunsetenv(name);
  }
  // The variable is removed, not put back to an earlier text, so after the scope it is unset
  // whatever it held before.
  ~ScopedVariable() { qunsetenv(_name); }

 private:
  // Only the pointer is kept, so the text of the name must outlive the object; the tests pass
  // string literals.
  const char* _name;
};

TEST(ConfigEntry, EnvironmentOverrideReplacesTheStoredValueAsOneText) {
  struct Case {
    const char* name;
    QVariant stored;
    const char* text;  // null: unset
    bool allowed;
    QVariant read;
  };
  // The override comes back as the raw text and is not converted to the type of the stored value:
  // with 7 stored and "42" in the environment the entry reads the string "42", not the number. Nor
  // are separators split, so "/a:/b" stays one text even where the stored value is a list.
  const Case cases[] = {
      {"unset", 7, nullptr, true, 7},
      {"empty counts as unset", 7, "", true, 7},
      {"number text", 7, "42", true, QStringLiteral("42")},
      {"colons stay in one text", QStringList{"a"}, "/a:/b", true, QStringLiteral("/a:/b")},
      {"semicolons too", QStringList{"a"}, "x;y", true, QStringLiteral("x;y")},
      {"override turned off", 7, "42", false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConfig entry(kilntest::testDetail("UI_TEST_OVERRIDE", c.stored));
    if (!c.allowed) entry.dissallowSetByEnvironment();
    ScopedVariable variable("KILNUI_UI_TEST_OVERRIDE", c.text);
    // Reading through the override must not look like a change, so the spy has to exist before the
    // first read of the value.
    QSignalSpy changed(&entry, &IConfig::valueChanged);
    EXPECT_EQ(entry.value(), c.read);
    EXPECT_FALSE(entry.wasChanged());
    EXPECT_EQ(changed.count(), 0);
  }
}

TEST(ConfigEntry, OverrideTextsConvertLikeTheSettingsType) {
  MemoryConfig entry(kilntest::testDetail("KILN_TEST_FLAG", false));
  // The conversions are those of QVariant for a string. As a flag, a text is false only if it is
  // empty, "0" or "false" in any case, so "yes" is true; as a number it does not parse and gives
  // 0. As a list, the text becomes a single element.
  const struct {
    const char* text;
    bool flag;
    int number;
  } cases[] = {{"1", true, 1}, {"0", false, 0}, {"FALSE", false, 0}, {"yes", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedVariable variable("KILNUI_KILN_TEST_FLAG", c.text);  // the product word twice
    EXPECT_EQ(entry.value().toBool(), c.flag);
    EXPECT_EQ(entry.value().toInt(), c.number);
    EXPECT_EQ(entry.value().toStringList(), QStringList({c.text}));
  }
}

TEST(ConfigEntry, WritesReachTheBackEndWhileTheOverrideIsRead) {
  QVariantList stored;
  int restores = 0;
  // The first callback stores and the second restores. Both hold references to the locals above,
  // which are declared first so that they outlive the entry.
  FunctionConfig entry(
      kilntest::testDetail("UI_TEST_FUNCTION", 1),
      [&](IConfig* self) { stored << self->details().key; }, [&](IConfig*) { ++restores; });
  ScopedVariable variable("KILNUI_UI_TEST_FUNCTION", "override");
  // The write must reach the store callback even though the override hides its result from the
  // next read.
  entry.setValue(5);
  EXPECT_EQ(stored.size(), 1);
  EXPECT_EQ(entry.value(), QStringLiteral("override"));
  EXPECT_EQ(restores, 0);  // the override is read instead of the back end
}

TEST(ConfigEntry, SetValueAlwaysStoresAndAnnouncesUnlessSilent) {
  int stores = 0;
  FunctionConfig entry(
      kilntest::testDetail("UI_TEST_STORES", 1), [&](IConfig*) { ++stores; }, [](IConfig*) {});
  QSignalSpy changed(&entry, &IConfig::valueChanged);
  // The second argument silences the signal but not the store, which is why the totals below
  // differ.
  entry.setValue(1, true);
  EXPECT_TRUE(entry.wasChanged());  // from null
  entry.initDisplay();
  entry.setValue(1);  // the same value: stored and announced, not a change
  EXPECT_FALSE(entry.wasChanged());
  entry.setValue(2);
  EXPECT_TRUE(entry.wasChanged());
  // Three writes give three stores, the silent one included, but only two signals, carrying 1 and
  // 2.
  EXPECT_EQ(stores, 3);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0], QVariant(1));
  EXPECT_EQ(changed[1][0], QVariant(2));
}

TEST(ConfigEntry, FlagsHintsAndReadOnlySignal) {
  MemoryConfig entry(kilntest::testDetail("UI_TEST_FLAGS", 3));
  EXPECT_TRUE(entry.editable());
  EXPECT_FALSE(entry.readOnly());
  EXPECT_TRUE(entry.valid());
  EXPECT_FALSE(entry.keyValue("columnCount").isValid());
  entry.setKeyValue("columnCount", 3);
  EXPECT_EQ(entry.keyValue("columnCount"), QVariant(3));
  EXPECT_FALSE(entry.supportingData().isValid());
  QSignalSpy readOnly(&entry, &IConfig::readOnlySet);
  entry.setReadOnly(false);  // unchanged, still announced
  entry.setReadOnly(true);
  ASSERT_EQ(readOnly.count(), 2);
  EXPECT_EQ(readOnly[0][0], QVariant(false));
  EXPECT_TRUE(entry.readOnly());
  // The type name follows the value given in the detail, here the integer 3.
  EXPECT_EQ(entry.dataTypeName(), "int");
  // Nothing was written before this, so the check shows that a reset leaves the default of 3
  // readable.
  entry.reset();
  EXPECT_EQ(entry.value(), QVariant(3));
}

TEST(ConfigEntry, EndConfigurationRunsTheCallbackAndSwallowsItsFailure) {
  MemoryConfig entry(kilntest::testDetail("UI_TEST_END", 1));
  entry.endConfiguration();  // none set
  // The callback records its argument before it throws. A non-null pointer afterwards proves that
  // it ran and that the exception was swallowed, not that the call was skipped.
  IConfig* seen = nullptr;
  entry.setOnConfigurationEndCallback([&](IConfig* self) {
    seen = self;
    throw std::runtime_error("applying failed");
  });
  EXPECT_NO_THROW(entry.endConfiguration());
  EXPECT_EQ(seen, &entry);
}

}  // namespace config_entry_test
