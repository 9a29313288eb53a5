#pragma once
// For tests that run a windowed program under xvfb-run through std::system.
#include <sys/wait.h>

namespace vorrel_test {

// True when the run found no display or GL context here (the window start's exit status 1), the
// one outcome a window test may skip on; a crash or any other status is a real failure.
inline bool NoWindowHere(int systemStatus) { return WIFEXITED(systemStatus) && WEXITSTATUS(systemStatus) == 1; }

}  // namespace vorrel_test
