// The four process clocks. The code is in detail/inlined/mac/, the same on
// every platform (README.md says why).
#include "detail/inlined/mac/process_cpu_clocks.hpp"
