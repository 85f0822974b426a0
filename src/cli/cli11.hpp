#pragma once
// CLI11, without the start-up cost of <iostream>.
//
// CLI11 includes <iostream> only for std::cout and std::cerr defaults this program never uses.
// With libstdc++, that header adds a static initialiser which builds the eight standard streams
// and the whole C++ locale at every start: about 0.4 MB of pages and part of a millisecond, for
// a program that writes through file descriptors. Its include guard is set here instead, and the
// two streams CLI11 names are declared as <iostream> declares them.
#include <version>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
#include <istream>
#include <ostream>
namespace std {
extern ostream cout;
extern ostream cerr;
}  // namespace std
#endif

#include <CLI/CLI.hpp>
