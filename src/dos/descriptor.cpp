#include "dos/descriptor.h"

#include <unistd.h>

#include <cerrno>

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

// The errno of the call that made `fd` survives the close of the old one.
void Descriptor::Reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) {
    const int error = errno;
    ::close(fd_);
    errno = error;
  }
  fd_ = fd;
}

int Descriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool Descriptor::Close() {
  const int fd = Release();
  return fd < 0 || ::close(fd) == 0;
}
