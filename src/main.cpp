#include <signal.h>

#include "app/startup.h"

int main(int argc, char** argv) {
  // Ctrl-C and Ctrl-Break never stop the shell, not even while it starts.
  signal(SIGINT, SIG_IGN);
  return Main(argc, argv);
}
