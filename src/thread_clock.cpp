// The thread clock. The code is in detail/inlined/mac/, the same on
// every platform (README.md says why).
#include "detail/inlined/mac/thread_clock.hpp"
