// The command line as a user meets it: help, version, usage errors and their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sandbox.hpp"

namespace qrtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(Grammar, VersionGoesToStandardOutput) {
  Sandbox sandbox;
  for (const char* flag : {"--version", "-V"}) {
    const auto result = sandbox.run({flag});
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("quarn-ruvaz 2.0.3\n", result.out);
    EXPECT_EQ("", result.err);
  }
}

}  // namespace
}  // namespace qrtest
