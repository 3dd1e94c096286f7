// One job's preparation for submission: defaults from a temporary client configuration and the
// job's captured environment.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "ZxSeams.h"
#include "ZxTempDir.h"
#include "zxsubmit.h"

namespace {

// Checks which fields _zx_jobinit fills in on a ZxJob and which values already set on the job
// survive. The tests write etc/zx.conf under a temporary directory that SetUp makes the defaults
// root, pass jobs through _zx_jobinit and compare the results. They share process state: the
// defaults root and the ZX_JOBINIT_TEST variable are set before each test and undone after it, and
// one test also swaps ZXPATH. conf() has to run before the _zx_jobinit call that depends on it.
class JobInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((dir / "etc").c_str(), 0700);
    zxseam::setDefaultsRoot(dir.path().c_str());
    setenv("ZX_JOBINIT_TEST", "from-process", 1);
  }
  void TearDown() override {
    zxseam::setDefaultsRoot(ZxString());
    unsetenv("ZX_JOBINIT_TEST");
  }
  // Opening the stream truncates the file, so a second call in one test replaces the earlier
  // settings. The temporary stream dies at the end of the statement, which flushes and closes the
  // file before it is read.
  void conf(const std::string& text) { std::ofstream(dir / "etc/zx.conf") << text; }

  ZxTempDir dir;
};

}  // namespace

TEST_F(JobInitTest, EmptyFieldsTakeTheClientDefaults) {
  conf(
      "client_account = acct\nclient_priority = 40\nclient_p_agenda_priority = 9\n"
      "client_cluster = /farm\nclient_restrictions = /farm/a\nclient_mail_address = a@b\n"
      "client_job_flags = auto_mount,mail\n");
  ZxString path("/types");
  ZxJob plain;
  _zx_jobinit(&plain, path);
  EXPECT_STREQ(plain.account().value(), "acct");
  EXPECT_EQ(plain.priority(), 40);
  EXPECT_STREQ(plain.cluster().value(), "/farm");
  EXPECT_STREQ(plain.restrictions().value(), "/farm/a");
  EXPECT_STREQ(plain.mailaddress().value(), "a@b");
  EXPECT_STREQ(plain.path().value(), "/types");
  EXPECT_EQ(plain.flags(), 0x8 | 0x400);

  ZxJob own;
  own.account("mine");
  // An explicit 0 counts as the caller's choice: neither the default of 40 nor the 9 that goes
  // with flag 0x8000 may replace it.
  own.priority(0);
  own.cluster("/other");
  own.path("/own");
  own.flags(0x1);
  own.flags(own.flags() | 0x8000);
  _zx_jobinit(&own, path);
  EXPECT_STREQ(own.account().value(), "mine");
  EXPECT_EQ(own.priority(), 0);
  EXPECT_STREQ(own.cluster().value(), "/other");
  EXPECT_STREQ(own.path().value(), "/own");
  // Flags are combined instead of kept or replaced: the job's 0x8001 and the configured 0x408 give
  // 0x8409.
  EXPECT_EQ(own.flags(), 0x1 | 0x8000 | 0x8 | 0x400);

  // A p-agenda copy takes the p-agenda priority.
  ZxJob copy;
  copy.flags(0x8000);
  _zx_jobinit(&copy, path);
  EXPECT_EQ(copy.priority(), 9);

  // Children are prepared too; a null job is ignored.
  ZxJob parent;
  parent.children().append(new ZxJob);
  _zx_jobinit(&parent, path);
  EXPECT_STREQ(parent.children().get(0)->account().value(), "acct");
  _zx_jobinit(nullptr, path);
}

TEST_F(JobInitTest, EnvironmentKeepsTheCallersVariablesUnlessExported) {
  conf("client_drive_map = X:|//srv/a\n");
  ZxString path;
  ZxJob job;
  job.env().set("MINE", "1");
  // SetUp gave the process a different value for this name, so the text shows which source won.
  job.env().set("ZX_JOBINIT_TEST", "from-job");
  job.env().mount("Q:", "//old/q");
  _zx_jobinit(&job, path);
  EXPECT_EQ(job.env().keys().length(), 2);
  EXPECT_STREQ(job.env().value("MINE").value(), "1");
  EXPECT_STREQ(job.env().value("ZX_JOBINIT_TEST").value(), "from-job");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(job.env().cwd().value(), cwd);
  // The default flags carry auto_mount: the job's mounts stay and the drive map is added.
  EXPECT_EQ(job.env().mountcount(), 2);

  ZxJob exported;
  exported.flags(0x10);  // export_environment
  exported.env().set_cwd("/render");
  _zx_jobinit(&exported, path);
  EXPECT_STREQ(exported.env().value("ZX_JOBINIT_TEST").value(), "from-process");
  EXPECT_STREQ(exported.env().value("HOME").value(), getenv("HOME") ? getenv("HOME") : "");
  EXPECT_STREQ(exported.env().cwd().value(), "/render");

  conf("client_job_flags = 0\nclient_drive_map = X:|//srv/a\n");
  ZxJob noMount;
  noMount.env().mount("Q:", "//old/q");
  _zx_jobinit(&noMount, path);
  EXPECT_EQ(noMount.env().mountcount(), 1);  // only the drive map's
  EXPECT_STREQ(noMount.env().mount("X:").value(), "//srv/a");
}

// Three sources are ranked here: the job's own cluster beats the type's, the client
// configuration's account beats typeacct, and the type supplies what neither has set.
TEST_F(JobInitTest, JobTypeOnZXPATHFillsWhatIsStillEmpty) {
  const std::string type = dir / "types/render";
  mkdir((dir / "types").c_str(), 0755);
  mkdir(type.c_str(), 0755);
  std::ofstream(type + "/job.conf")
      << "job_account = typeacct\njob_priority = 33\njob_cluster = /typefarm\n"
         "job_requirements = host.os=linux\njob_restrictions = /r\njob_reservations = host.cpus=2\n"
         "job_kind = render\njob_label = lbl\njob_hosts = h1\njob_groups = g1\n"
         "job_flags = thrifty\njob_cpus = 8\njob_name = typename\njob_status = blocked\n"
         "callback_library = callbacks.conf\n";
  // callback_library gives only a file name, and the file is found beside job.conf.
  std::ofstream(type + "/callbacks.conf") << "[done-job]\nlanguage = python\ncode = print(1)\n";
  conf("client_account = acct\n");
  const char* old = getenv("ZXPATH");
  // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
  // whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("ZXPATH", (dir / "types").c_str(), 1);

  ZxString path;
  ZxJob job;
  job.prototype("render");
  job.cluster("/mine");
  _zx_jobinit(&job, path);
  // Restored ahead of the checks, since the ASSERT below can leave the test early and the changed
  // ZXPATH would reach later tests.
  old ? setenv("ZXPATH", saved.c_str(), 1) : unsetenv("ZXPATH");

  EXPECT_STREQ(job.account().value(), "acct");  // the client configuration came first
  EXPECT_STREQ(job.cluster().value(), "/mine");
  EXPECT_EQ(job.priority(), 33);
  EXPECT_STREQ(job.requirements().value(), "host.os=linux");
  EXPECT_STREQ(job.restrictions().value(), "/r");
  EXPECT_STREQ(job.reservations().value(), "host.cpus=2");
  EXPECT_STREQ(job.kind().value(), "render");
  EXPECT_STREQ(job.label().value(), "lbl");
  EXPECT_STREQ(job.hosts().value(), "h1");
  EXPECT_STREQ(job.groups().value(), "g1");
  EXPECT_EQ(job.flags() & 0x40, 0x40);  // thrifty
  EXPECT_EQ(job.cpus(), 1);             // a new job's 1 is kept
  EXPECT_STREQ(job.name().value(), "typename");
  EXPECT_EQ(job.subjobstatus().integervalue(), 272);
  ASSERT_EQ(job.callbacks().length(), 1);
  EXPECT_STREQ(job.callbacks().get(0)->triggers().value(), "done-job");
}
