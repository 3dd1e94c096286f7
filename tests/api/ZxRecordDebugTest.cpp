/*
 * Checks that status, job id, work id, variable id and time records stream into a file-mode log as
 * their text forms, by comparing the whole content of a temporary file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ZxDebug.h"
#include "ZxJobId.h"
#include "ZxStatus.h"
#include "ZxTime.h"
#include "ZxVariableId.h"
#include "ZxWorkId.h"

TEST(ZxRecordDebug, RecordsWriteTheirTextFormsIntoTheLog) {
  char tmpl[] = "/tmp/zxrecord_debug_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    // The inner scope destroys the log before the file is read back.
    ZxDebug log;
    log.filename(tmpl);
    log.mode(ZxDebug::kFile);
    log.lock();
    log << ZxStatus(ZxStatus::kRunning) << "|" << ZxJobId(5, -2) << "|" << ZxWorkId(7, "0010")
        << "|" << ZxVariableId(7, "out") << "|" << ZxTime(0);
    log.unlock();
  }
  std::ifstream in(tmpl);
  std::stringstream ss;
  ss << in.rdbuf();
  unlink(tmpl);
  EXPECT_EQ(ss.str(), "running|5.*|7:0010|7_out|None");
}
