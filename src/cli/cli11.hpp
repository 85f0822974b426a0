#pragma once
// CLI11, without the start-up cost of <iostream>.
//
// CLI11 includes <iostream> for std::cout and std::cerr, which it writes to only where this
// program never leads it (App::exit, deprecated and retired options, AutoTimer). With libstdc++,
// that header adds a static initialiser which builds the eight standard streams at every start,
// for a program that writes through file descriptors. The header's include guard is set while
// CLI11 is read, and the two streams it names are declared as <iostream> declares them.
#include <version>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
#define QR_SKIPPED_IOSTREAM 1
#include <istream>
#include <ostream>
namespace std {
extern ostream cout;
extern ostream cerr;
}  // namespace std
#endif

#include <CLI/CLI.hpp>

#ifdef QR_SKIPPED_IOSTREAM
// A later #include <iostream> gets the real header again.
#undef _GLIBCXX_IOSTREAM
#undef QR_SKIPPED_IOSTREAM
#endif
