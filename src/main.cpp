#include <signal.h>

#include "app/startup.h"

int main(int argc, char** argv) {
  // Ctrl-C and Ctrl-Break never stop the shell, not even while it starts;
  // once the terminal is raw they arrive as key bytes, not as a signal.
  signal(SIGINT, SIG_IGN);
  return Main(argc, argv);
}
