// The least a full-screen program must do before its first frame: raw
// mode, the alternate screen, one full 80 x 25 frame in colour, the cursor
// hidden. The start-up benchmark holds the shell against it. It then waits
// for a key or a hang-up and gives the terminal back.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr char kEnter[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J\x1b[?25l\x1b[?1000h\x1b[?1006h";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1000l\x1b[?1006l\x1b[?1049l";
constexpr char kShade[] = "\u2592";

void writeAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A bar of blanks on the first and last rows, a shaded desktop between:
// about as many bytes as the shell's own first frame.
std::string frame() {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 1; row <= kRows; ++row) {
    const bool bar = row == 1 || row == kRows;
    out += "\x1b[" + std::to_string(row) + ";1H";
    out += bar ? "\x1b[0;96;44m" : "\x1b[0;90;47m";
    for (int col = 1; col <= kCols; ++col) out += bar ? " " : kShade;
  }
  return out + "\x1b[?25l";
}

}  // namespace

int main() {
  termios original{};
  const bool haveOriginal = tcgetattr(STDIN_FILENO, &original) == 0;
  termios raw = original;
  cfmakeraw(&raw);
  if (haveOriginal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  writeAll(kEnter);
  writeAll(frame());
  pollfd in{STDIN_FILENO, POLLIN, 0};
  while (poll(&in, 1, -1) < 0) {
  }
  writeAll(kLeave);
  if (haveOriginal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
  return 0;
}
