// The other translation unit of the tour: the library through its headers,
// in the same program as one that imports the module. Both see the same
// entities (the headers' declarations belong to the global module either
// way), so values, categories and the throws() sentinel pass between them.
// tour.cpp declares these functions after its import, with the module's
// names.
#include <zarvo/orvel.hpp>
#include <zarvo/orvel/io.hpp>

#include <sstream>

namespace mixed {

// The time since t0, read by the headers' steady_clock.
zarvo::orvel::nanoseconds since(zarvo::orvel::steady_clock::time_point t0) {
  return zarvo::orvel::steady_clock::now() - t0;
}

// ec as the headers' operator<< prints it.
std::string printed(zarvo::system::error_code const& ec) {
  std::ostringstream out;
  out << ec;
  return out.str();
}

// The system category and the throws() sentinel as the headers see them.
zarvo::system::error_category const* system_category() {
  return &zarvo::system::system_category();
}

zarvo::system::error_code* throws() { return &zarvo::throws(); }

// The thread clock read through the headers into ec, throws() included.
void read_or_throw(zarvo::system::error_code& ec) {
  (void)zarvo::orvel::thread_clock::now(ec);
}

}  // namespace mixed
