// The system and steady clocks.
#include "detail/inlined/mac/orvel.hpp"
