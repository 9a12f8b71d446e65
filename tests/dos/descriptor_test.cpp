/*
 * Checks that Descriptor closes its file exactly when ownership ends, by asking the kernel whether
 * the number is still open.
 */
#include "dos/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// F_GETFD changes nothing and fails for a number that is not open.
bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

int openNull() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(Descriptor, ClosesWhatItOwnsExactlyOnce) {
  int fd = openNull();
  { const Descriptor owner(fd); }
  EXPECT_FALSE(isOpen(fd)) << "closed when the owner goes";

  fd = openNull();
  Descriptor first(fd);
  Descriptor second = std::move(first);
  EXPECT_FALSE(first.Valid());
  EXPECT_EQ(second.Get(), fd) << "a move hands it on unclosed";
  EXPECT_TRUE(isOpen(fd));
  // The new file is opened before the old one is closed, so it cannot get the same number and make
  // fd look open.
  second.Reset(openNull());
  EXPECT_FALSE(isOpen(fd)) << "a reset closes the one held before";

  fd = second.Release();
  EXPECT_FALSE(second.Valid());
  EXPECT_TRUE(isOpen(fd)) << "a released descriptor is the new owner's to close";
  close(fd);
}

TEST(Descriptor, ClosesOnRequestAndAResetKeepsTheErrnoOfTheOpen) {
  Descriptor fd(openNull());
  EXPECT_TRUE(fd.Close());
  EXPECT_FALSE(fd.Valid());
  EXPECT_TRUE(fd.Close()) << "nothing held, nothing to fail";

  fd.Reset(openNull());
  fd.Reset(open("/nonexistent/file", O_RDONLY));
  EXPECT_EQ(errno, ENOENT) << "closing the old one must not hide why the open failed";
  EXPECT_FALSE(fd.Valid());
}

}  // namespace
