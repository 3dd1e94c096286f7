#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ZxEnv.h"
#include "ZxSeams.h"
#include "ZxTempDir.h"

namespace {
std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}
}  // namespace

TEST(ZxEnvText, NewRecordIsTwoLines) {
  EXPECT_EQ(s(ZxEnv().convert()), "umask=0\ncwd=");
}

TEST(ZxEnvText, FiveLineExampleRoundTrips) {
  ZxEnv e;
  // The text form is octal, so decimal 18 is written as 22 and read back as 18.
  e.set_mask(18);
  e.set_cwd("/home/a");
  e.mount("X:", "//srv/share");
  e.set("PATH", "/bin");
  e.set("A", "1");
  const std::string text = "umask=22\ncwd=/home/a\ndrivemap=X:|//srv/share\nPATH=/bin\nA=1";
  EXPECT_EQ(s(e.convert()), text);
  EXPECT_EQ(e.convert().secure(), 1);  // may carry mount passwords

  ZxEnv back;
  back.revert(text.c_str());
  EXPECT_EQ(back.mask(), 18);
  EXPECT_EQ(s(back.cwd()), "/home/a");
  EXPECT_EQ(s(back.mount("X:")), "//srv/share");
  EXPECT_EQ(s(back.value("PATH")), "/bin");
  EXPECT_EQ(s(back.convert()), text);
}

TEST(ZxEnvText, ReadingRules) {
  ZxEnv e;
  // The opening umask line sets the mask. The later one, after a variable, is kept as an ordinary
  // variable with that name.
  e.revert("umask=22\nB=2\numask=7");
  EXPECT_EQ(e.mask(), 18);
  EXPECT_EQ(s(e.value("umask")), "7");

  ZxEnv f;
  // A line without an equals sign continues the value before it, newline included, so a shell
  // function survives as one variable.
  f.revert("f=() {  echo hi\n}\nA=1");
  EXPECT_EQ(s(f.value("f")), "() {  echo hi\n}");
  EXPECT_EQ(s(f.value("A")), "1");
  EXPECT_EQ(f.keys().length(), 2);

  ZxEnv twice;
  twice.revert("A=1\nB=2");
  // Reading adds to the record and does not replace: A is now there twice, giving three keys, and
  // lookup finds the first. set(), tested below, does replace.
  twice.revert("A=3");
  EXPECT_EQ(twice.keys().length(), 3);
  EXPECT_EQ(s(twice.value("A")), "1");

  ZxEnv stop;
  // A line with an empty name ends the reading, so B is never reached.
  stop.revert("A=1\n=x\nB=2");
  EXPECT_EQ(stop.keys().length(), 1);

  ZxEnv set;
  set.set("A", "1");
  set.set("A", "2");
  EXPECT_EQ(set.keys().length(), 1);
  EXPECT_EQ(s(set.value("A")), "2");
}

TEST(ZxEnvMounts, SplitAndDriveMaps) {
  ZxEnv e;
  e.mount("X:", "bob:secret@//srv/a");
  e.mount("Y:", "bob@//srv/b");
  e.mount("Z:", "//srv/c");
  struct Case {
    const char *drive, *user, *password, *location;
  } cases[] = {{"X:", "bob", "secret", "//srv/a"},
               {"Y:", "bob", "keep", "//srv/b"},
               {"Z:", "keep", "keep", "//srv/c"}};
  for (const Case& c : cases) {
    // Parts missing from a mount leave the caller's variable alone, which the word keep makes
    // visible. For Y: the user becomes bob and the password stays keep.
    ZxString user("keep"), password("keep"), location;
    if (std::string(c.user) == "bob") user = ZxString();
    if (std::string(c.password) != "keep") password = ZxString();
    ASSERT_TRUE(e.mount(c.drive, user, password, location));
    EXPECT_EQ(s(user), c.user) << c.drive;
    EXPECT_EQ(s(password), c.password) << c.drive;
    EXPECT_EQ(s(location), c.location) << c.drive;
  }
  ZxString u, p, l;
  EXPECT_FALSE(e.mount("W:", u, p, l));

  ZxEnv m;
  // Each line is a drive and a location with a bar between them; the third part, ro, does not end
  // up in the location.
  m.mountmap("X:|//srv/a\nY:|//srv/b|ro");
  EXPECT_EQ(s(m.mount("X:")), "//srv/a");
  EXPECT_EQ(s(m.mount("Y:")), "//srv/b");
  EXPECT_EQ(m.mountcount(), 2);
}

TEST(ZxEnvMounts, PasswordsAreRedactedForDisplay) {
  // Six letters become four stars, so the length of the password does not show either.
  EXPECT_EQ(s(ZxEnv::redact("bob:secret@//srv/a")), "bob:****@//srv/a");
  EXPECT_EQ(s(ZxEnv::redact("bob@//srv/a")), "bob@//srv/a");
  ZxEnv e;
  e.mount("X:", "bob:secret@//srv/a");
  EXPECT_EQ(s(e.display()).find("secret"), std::string::npos);
  // The convertible text has to keep the password, or the mount could not be restored from it.
  EXPECT_NE(s(e.convert()).find("secret"), std::string::npos);
}

TEST(ZxEnvProcess, CapturesWithoutChangingTheUmask) {
  mode_t old = umask(022);
  ZxEnv e;
  e.setToEnv();
  EXPECT_EQ(e.mask(), 18);
  // Puts the old umask back and at the same time returns the one setToEnv() left behind, which
  // must still be 022.
  mode_t now = umask(old);
  EXPECT_EQ(now, 022);
  ZxEnv::setEnv("ZX_ENV_TEST_VAR", "v1");
  EXPECT_EQ(s(ZxEnv::valueEnv("ZX_ENV_TEST_VAR")), "v1");
  EXPECT_EQ(s(ZxEnv::valueEnv("ZX_ENV_TEST_UNSET")), "");
  ZxEnv again;
  again.setToEnv();
  EXPECT_EQ(s(again.value("ZX_ENV_TEST_VAR")), "v1");
}

namespace {

// A stand-in for su that records its arguments, one a line, and prints a login environment.
struct FakeSu {
  // Has to stay the first member: the paths below are built from it, and members are initialised
  // in order of declaration.
  ZxTempDir dir;
  std::string script = dir.path() + "/su";
  std::string args = dir.path() + "/args";
  std::string mark = dir.path() + "/ran";

  FakeSu() {
    std::ofstream f(script);
    // Each argument goes on its own line of the args file. The output starts with a noise line, as
    // a login message might, then the two markers, the variables and finally umask=0027, made of
    // two commands on one line.
    f << "#!/bin/sh\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << args << "'; done\n"
      << "echo 'motd noise'\n"
      << "echo __WIPE__\necho __ZXSTART__\n"
      << "echo HOME=/home/x\necho 'f=() {  echo hi'\necho '}'\necho A=1\n"
      << "printf umask=; echo 0027\n";
    // Closed at once so that the whole script is on disk before it is run.
    f.close();
    chmod(script.c_str(), 0755);
    zxseam::setSuPath(script.c_str());
  }
  ~FakeSu() {
    zxseam::setSuPath(nullptr);
    zxseam::setUserCheck(nullptr);
  }
  // Gives an empty list when the args file does not exist, which is how a test can tell that su
  // was not started.
  std::vector<std::string> lines() const {
    std::ifstream f(args);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
};

}  // namespace

TEST(ZxEnvLogin, ReadsWhatFollowsTheStartMarker) {
  FakeSu su;
  ZxEnv e;
  ASSERT_TRUE(e.setToEnv("root", "/bin/sh"));
  // The backslashes stop the shell from putting aliases in place of the commands. Output before
  // the start marker is dropped.
  EXPECT_EQ(su.lines(), (std::vector<std::string>{"-s", "/bin/sh", "-", "root", "-c",
                                                  "\\echo __WIPE__ && \\echo __ZXSTART__ && "
                                                  "\\env && \\printf umask= && umask"}));
  EXPECT_EQ(s(e.value("HOME")), "/home/x");
  EXPECT_EQ(s(e.value("f")), "() {  echo hi\n}");
  EXPECT_EQ(s(e.value("A")), "1");
  EXPECT_EQ(e.mask(), 027);
  EXPECT_FALSE(e.exists("motd noise"));
}

TEST(ZxEnvLogin, RefusesUnknownUsersAndUnlistedShells) {
  FakeSu su;
  ZxEnv e;
  EXPECT_FALSE(e.setToEnv("'; $(touch x)", ""));
  EXPECT_FALSE(e.setToEnv("root", "/tmp/not-a-shell"));
  EXPECT_TRUE(su.lines().empty());  // su never ran
  EXPECT_EQ(e.keys().length(), 0);
}

TEST(ZxEnvLogin, HostileNameReachesSuAsOneArgumentAndRunsNothing) {
  FakeSu su;
  // Accepts any user, so the name gets past the check and the way it is handed to su can be tested
  // by itself.
  zxseam::setUserCheck([](const ZxString&) { return true; });
  std::string hostile = "'; $(touch " + su.mark + ")";
  ZxEnv e;
  e.setToEnv(hostile.c_str(), "");
  std::vector<std::string> args = su.lines();
  // Without a shell the -s pair is left out: a dash, the name, -c and the command. A name split at
  // its spaces would give more lines.
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[1], hostile);
  EXPECT_NE(access(su.mark.c_str(), F_OK), 0);
}

TEST(ZxEnvXml, FieldsTravelInOrderAndReadBack) {
  ZxEnv e;
  e.set("PATH", "/bin");
  e.set("EMPTY", "");
  // Octal 022 appears as decimal 18 in XML, unlike in the text form.
  e.set_mask(022);
  e.set_cwd("/home/a");
  e.mount("X:", "bob:pw@//srv/share");
  ASSERT_TRUE(e.packXML());
  const std::string xml(e.packContents(), e.packSize());
  size_t at = 0;
  for (const char* name :
       {"<keys", "<values", "<umask>18</umask>", "<cwd>/home/a</cwd>", "<mounts"}) {
    // Each search starts where the last one matched, so the loop checks the order as well as the
    // presence.
    size_t next = xml.find(name, at);
    ASSERT_NE(next, std::string::npos) << name << " in " << xml;
    at = next;
  }
  std::string doc = "<zx>" + xml + "</zx>";
  ZxEnv back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(s(back.convert()), s(e.convert()));
}
