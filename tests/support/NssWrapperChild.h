#pragma once

// Tests that reach the simulated workers by name: the resolver must read the farm's hosts file,
// which nss_wrapper makes it do when preloaded. A process cannot preload into itself, so such a
// test runs itself again in a child process under nss_wrapper, with a hosts file of its own
// (NSS_WRAPPER_HOSTS) that the child writes before its first look-up.
//
//   if (!kilntest::underNssWrapper()) return kilntest::expectPassesUnderNssWrapper();

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace kilntest {

inline bool underNssWrapper() {
  return qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("libnss_wrapper")) &&
         !qEnvironmentVariableIsEmpty("NSS_WRAPPER_HOSTS");
}

// The hosts file the child writes; empty outside the child.
inline QString nssHostsFile() {
  return underNssWrapper() ? qEnvironmentVariable("NSS_WRAPPER_HOSTS") : QString();
}

// Runs the current test in the child and expects it to pass there; its output is passed on.
inline void expectPassesUnderNssWrapper() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libnss_wrapper.so"));
  environment.insert(QStringLiteral("NSS_WRAPPER_HOSTS"), folder.filePath(QStringLiteral("hosts")));
  // Preloaded, the wrapper stands before the address sanitizer's runtime, which then refuses
  // to start unless told that the order is meant, and its deep binding of libc is refused there.
  environment.insert(QStringLiteral("NSS_WRAPPER_DISABLE_DEEPBIND"), QStringLiteral("1"));
  const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"),
                     sanitizer + (sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=%1.%2")
           .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
  ASSERT_TRUE(child.waitForFinished(300000));
  const QString output = QString::fromUtf8(child.readAll());
  std::printf("---- under nss_wrapper ----\n%s---- end ----\n", qPrintable(output));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << "the test ran there";
}

}  // namespace kilntest
