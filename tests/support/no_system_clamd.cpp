// The tests never lean on this machine's own clamd: the programs they start
// look for the system's daemon in no configuration, unless a test names one
// or whoever runs the tests has set the variable.
#include <stdlib.h>

namespace {

[[maybe_unused]] const bool kNoSystemClamd = setenv("ZORVALIN_CLAMD_CONF", "/dev/null", 0) == 0;

}  // namespace
