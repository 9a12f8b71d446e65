// An open file descriptor with one owner, closed when the owner lets it go:
// on every path out of a function, an early return included.
#pragma once

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes the descriptor held, if any, and holds `fd` instead.
  void Reset(int fd = -1);
  // Gives the descriptor up to a new owner (a DIR stream, say), unclosed.
  int Release();
  // Closes it now; false when the close reports a failure, as a write that
  // never reached the disk may only show there.
  bool Close();

 private:
  int fd_ = -1;
};
