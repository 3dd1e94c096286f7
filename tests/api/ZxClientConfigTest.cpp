/*
 * Checks where each client setting comes from: built-in defaults, the farm configuration file, or
 * the environment, which wins over the file. The fixture gives every test its own root directory
 * and clears the three environment variables the tests use. A test writes its file and variables
 * first and then constructs the configuration it inspects. The last test covers the printed dump,
 * which must hide mount passwords.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZxClientConfig.h"
#include "ZxDebug.h"
#include "ZxDefaults.h"
#include "ZxSeams.h"
#include "ZxTempDir.h"

namespace {

std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}

// A private "/etc/zx.conf" and a clean farm environment for one test.
class ClientConfigFixture : public ::testing::Test {
 protected:
  ZxTempDir root;

  void SetUp() override {
    for (const char* v : {"ZX_DIR", "ZX_SUPERVISOR", "ZX_DOMAIN"}) {
      const char* old = getenv(v);
      // An unset variable is saved as a one-byte marker, because "unset" and "set but empty" must
      // be restored differently.
      _saved.emplace_back(v, old ? std::string(old) : std::string("\x01"));
      unsetenv(v);
    }
    mkdir((root / "etc").c_str(), 0755);
    zxseam::setDefaultsRoot(root.path().c_str());
    // Reset after the variables are cleared and the root is moved, so an install directory found
    // by an earlier test does not carry over.
    zxseam::resetInstallDir();
  }
  void TearDown() override {
    zxseam::setDefaultsRoot("");
    zxseam::resetInstallDir();
    for (auto& [name, value] : _saved) {
      if (value == "\x01")
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // test constructs its configuration.
  void conf(const std::string& text) { std::ofstream(root / "etc/zx.conf") << text; }
  std::vector<std::string> hosts(const ZxClientConfig& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.supervisor_hosts().length(); ++i)
      out.push_back(s(c.supervisor_hosts().get(i)->value()));
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::string>> _saved;
};

}  // namespace

TEST_F(ClientConfigFixture, DefaultsWithoutAFile) {
  ZxClientConfig c;
  EXPECT_EQ(c.client_timeout(), 600000);
  EXPECT_EQ(c.supervisor_port(), 50001);
  EXPECT_EQ(c.supervisor_sub_port(), 50002);
  EXPECT_EQ(c.worker_port(), 50011);
  EXPECT_EQ(c.supervisor_http_port(), 44444);
  EXPECT_EQ(c.client_job_flags(), 8);
  EXPECT_EQ(c.client_flags(), 0);
  // Fixed default paths live under the test's root.
  EXPECT_EQ(s(c.supervisor_logpath()), root / "var/spool/kiln");
  EXPECT_EQ(s(c.client_logpath()), root / "var/spool/kiln");
  EXPECT_EQ(s(c.worker_logmode()), "remote");
  EXPECT_EQ(c.supervisor_hosts().length(), 0);
  EXPECT_EQ(c.type(), 75);
}

TEST_F(ClientConfigFixture, FileValuesAndFallbacks) {
  // Both supervisor keys add to the host list, but for a single value the zx_ key wins:
  // zx_supervisor is beta:6000 and the domain is d2. The unreadable timeout "abc" and the port 0
  // fall back to their defaults, 600000 and 50001.
  conf(
      "supervisor_host = alpha\n"
      "zx_supervisor = beta:6000\n"
      "supervisor_domain = d1\n"
      "zx_domain = d2\n"
      "zx_region = west\n"
      "client_timeout = abc\n"
      "supervisor_port = 0\n"
      "worker_port = 6011\n"
      "client_logpath = /logs\n"
      "client_job_flags =\n"
      "client_flags = ssl,restrict_domain\n"
      "client_priority = 7\n");
  ZxClientConfig c;
  EXPECT_EQ(hosts(c), (std::vector<std::string>{"alpha", "beta:6000"}));
  // The text constructor keeps the port inside the name.
  EXPECT_EQ(c.supervisor_hosts().get(1)->port(), 0);
  EXPECT_EQ(s(c.zx_supervisor()), "beta:6000");
  EXPECT_EQ(s(c.zx_domain()), "d2");
  EXPECT_EQ(s(c.zx_region()), "west");
  EXPECT_EQ(c.client_timeout(), 600000);
  EXPECT_EQ(c.supervisor_port(), 50001);
  EXPECT_EQ(c.worker_port(), 6011);
  EXPECT_EQ(s(c.client_logpath()), "/logs");
  EXPECT_EQ(c.client_job_flags(), 0);  // present but empty: no default
  // Two flag names separated by a comma are combined into one value with two bits set, 0x80 and
  // 0x40.
  EXPECT_EQ(c.client_flags(), 0xC0);
  EXPECT_EQ(s(c.client_priority()), "7");
}

TEST_F(ClientConfigFixture, EnvironmentWins) {
  conf("supervisor_host = filehost\nzx_domain = filedomain\nzx_directory = /opt/fromfile\n");
  // Commas and blanks both separate hosts. The list replaces the file's host instead of adding to
  // it, while zx_supervisor() keeps the raw text.
  setenv("ZX_SUPERVISOR", "a,b c", 1);
  setenv("ZX_DOMAIN", "", 1);  // empty counts as unset
  mkdir((root / "install").c_str(), 0755);
  setenv("ZX_DIR", (root / "install").c_str(), 1);
  ZxClientConfig c;
  EXPECT_EQ(hosts(c), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(s(c.zx_supervisor()), "a,b c");
  EXPECT_EQ(s(c.zx_domain()), "filedomain");
  EXPECT_EQ(s(c.zx_directory()), root / "install");
  EXPECT_NE(s(c.worker_template_path()).find(root / "install"), std::string::npos);
}

TEST_F(ClientConfigFixture, HostListsAreIndependentAndDeduplicatedOnAdd) {
  // Blanks around names and the empty entry between the two commas are dropped, which leaves three
  // hosts.
  conf("supervisor_host = \"one, two,,three \"\n");
  ZxClientConfig a, b;
  EXPECT_EQ(hosts(a), (std::vector<std::string>{"one", "two", "three"}));
  // Only "four" is new: the duplicate "two" and the null add nothing, so the length goes from 3 to
  // 4. The other configuration stays at 3, which shows that the lists are not shared.
  a.add_supervisor_host(new ZxHostname("two"));
  a.add_supervisor_host(new ZxHostname("four"));
  a.add_supervisor_host(nullptr);
  EXPECT_EQ(a.supervisor_hosts().length(), 4);
  EXPECT_EQ(b.supervisor_hosts().length(), 3);
}

TEST_F(ClientConfigFixture, DisplayRedactsMountPasswords) {
  conf("supervisor_host = alpha\nclient_drive_map = X:|bob:hunter2@//srv/share\n");
  std::string log = root / "debug.log";
  zx_debug_filename(log.c_str(), 0);
  ZxClientConfig c;
  c.display();
  zx_debug_filename("", 0);
  std::ifstream f(log);
  std::stringstream text;
  text << f.rdbuf();
  std::string out = text.str();
  // One search over three joined lines also proves that they follow each other directly, with an
  // empty domain printed as an empty value.
  EXPECT_NE(out.find("zx_supervisor(s) total: 1\nzx_supervisor: alpha\nzx_domain: \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("client_drive_map: X:|bob:****@//srv/share\n"), std::string::npos) << out;
  // The search above checks one line; this one makes sure the password appears nowhere else in the
  // log.
  EXPECT_EQ(out.find("hunter2"), std::string::npos);
  EXPECT_NE(out.find("client_timeout: 600000\n"), std::string::npos);
}
