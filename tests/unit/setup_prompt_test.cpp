#include "onboarding/prompt.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>

namespace qr {
namespace {

// A terminal that takes the prompt but cannot be flushed.
class UnflushableBuf : public std::stringbuf {
 protected:
  int sync() override { return -1; }
};

// An input whose every read fails.
class FailingBuf : public std::streambuf {
 protected:
  int_type underflow() override { throw std::runtime_error("read failed"); }
};

struct Terminal {
  explicit Terminal(const std::string& input) : in(input) {}
  std::istringstream in;
  std::ostringstream out, err;
  Io io{in, out, err};
};

TEST(Ask, WritesThePromptAndReturnsTheTrimmedLine) {
  Terminal t("  acme robotics \r\n\u3000x\u00A0\nlast without line end");
  auto first = ask(t.io, "Org: ");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ("acme robotics", *first);
  EXPECT_EQ("x", *ask(t.io, "Next: "));
  EXPECT_EQ("last without line end", *ask(t.io, "Last: "));
  EXPECT_EQ("Org: Next: Last: ", t.out.str());
}

TEST(Ask, EndOfInputIsAnEmptyAnswerEveryTime) {
  Terminal t("");
  for (int i = 0; i < 3; ++i) {
    auto answer = ask(t.io, "? ");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ("", *answer);
  }
}

TEST(Ask, InputThatIsNotUtf8IsAnError) {
  Terminal t("caf\xE9\n");
  auto answer = ask(t.io, "? ");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ("stream did not contain valid UTF-8", answer.error().message);
}

TEST(Ask, FailedFlushIsAnErrorBeforeAnythingIsRead) {
  std::istringstream in("answer\n");
  UnflushableBuf buf;
  std::ostream out(&buf);
  std::ostringstream err;
  Io io{in, out, err};
  EXPECT_FALSE(ask(io, "? ").ok());
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ("answer", rest);
}

TEST(Ask, FailedReadIsAnError) {
  FailingBuf buf;
  std::istream in(&buf);
  std::ostringstream out, err;
  Io io{in, out, err};
  EXPECT_FALSE(ask(io, "? ").ok());
}

}  // namespace
}  // namespace qr
