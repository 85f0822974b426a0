#pragma once

#include <iosfwd>

namespace qr {

/// The streams a command reads and writes; tests pass string streams.
struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

}  // namespace qr
