// The four process clocks.
#include "detail/inlined/mac/process_cpu_clocks.hpp"
