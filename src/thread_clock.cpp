// The thread clock.
#include "detail/inlined/mac/thread_clock.hpp"
