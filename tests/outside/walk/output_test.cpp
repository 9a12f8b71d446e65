#include "outside/walk/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

// A daemon's answer or a name no drive holds may carry control bytes; the
// report, read with cat or less, gets them as "?" like the console.
TEST(ReportLines, HoldNoControlByte) {
  TempDir dir;
  ProgramOutput out;
  out.Console = std::fopen("/dev/null", "w");
  ASSERT_NE(out.Console, nullptr);
  out.Report.Reset(open((dir / "R.RPT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  WriteLine(out, "    /tmp/a\x1B[2Jb\xC2\x9B" "31mc \x9B\x81 - not readable");
  EXPECT_TRUE(CloseReport(out));
  std::fclose(out.Console);
  EXPECT_EQ(FileText(dir / "R.RPT"), "    /tmp/a?[2Jb?31mc \x9B\x81 - not readable\r\n");
}

}  // namespace
