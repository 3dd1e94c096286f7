// What the desktop application reads of the supervisor at start-up: its introduction (version,
// build and platform by their place among the words) and the flags in its configuration.

#include <optional>
#include <sstream>

#include "FarmsimFixture.h"
#include "ZxConfig.h"
#include "ZxIntro.h"

namespace farmtest {
namespace {

std::vector<std::string> words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST_F(FarmsimTest, PingIntroductionStartsWithVersionBuildAndPlatform) {
  options.version = "7.9-2";
  start();
  std::unique_ptr<ZxMessage> reply = ask(400);
  ASSERT_TRUE(reply);
  ZxIntro* intro = as<ZxIntro>(*reply, zxtype::ZxIntro);
  ASSERT_TRUE(intro);
  const std::vector<std::string> w = words(intro->value().value());
  // With the address and the hardware address in front, a ping reply of more than 10 words.
  ASSERT_GT(w.size() + 2, 10u) << intro->value().value();
  EXPECT_EQ(w[0], "7.9-2");
  EXPECT_EQ(w[1], "1");
  EXPECT_EQ(w[2], "Linux");
}

TEST_F(FarmsimTest, ConfigurationCarriesTheSupervisorFlagsWhenSet) {
  const std::optional<std::string> cases[] = {"262144", "x", "8589934592", std::nullopt};
  for (const std::optional<std::string>& flags : cases) {
    SCOPED_TRACE(flags.value_or("<absent>"));
    server.reset();
    options.supervisorFlags = flags;
    start();
    std::unique_ptr<ZxMessage> reply = ask(111);
    ASSERT_TRUE(reply);
    ZxConfig* configuration = as<ZxConfig>(*reply, zxtype::ZxConfig);
    ASSERT_TRUE(configuration);
    EXPECT_TRUE(configuration->exists("supervisor_port"));
    ASSERT_EQ(configuration->exists("supervisor_flags"), flags.has_value());
    if (flags) {
      EXPECT_EQ(std::string(configuration->option("supervisor_flags").value()), *flags);
    }
  }
}

}  // namespace
}  // namespace farmtest
