/*
 * Pins the layout of format_error_report: a first "Error:" line, then a "Caused by:" block whose
 * form depends on the number of causes. It also pins the message that os_error gives.
 */
#include "core/error.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(ErrorReport, WithoutCausesIsOneLine) {
  EXPECT_EQ("Error: no message provided\n", format_error_report(make_error("no message provided")));
}

TEST(ErrorReport, OneCauseIsIndentedByFourSpaces) {
  const Error error = wrap_error("parsing /h/.config/ruvaz-webhooks.json",
                                 make_error("missing field `url` at line 5 column 5"));
  EXPECT_EQ(
      "Error: parsing /h/.config/ruvaz-webhooks.json\n"
      "\n"
      "Caused by:\n"
      "    missing field `url` at line 5 column 5\n",
      format_error_report(error));
}

// With two or more causes each one is numbered from 0. Continuation lines are indented seven
// spaces, matching the four spaces plus "0: " of the first line.
TEST(ErrorReport, SeveralCausesAreNumberedFromZero) {
  Error inner = wrap_error("second\nline two", make_error("third"));
  const Error error = wrap_error("first", inner);
  EXPECT_EQ(
      "Error: first\n"
      "\n"
      "Caused by:\n"
      "    0: second\n"
      "       line two\n"
      "    1: third\n",
      format_error_report(error));
}

TEST(ErrorReport, MultiLineMessagesAndSingleCausesKeepTheirShape) {
  EXPECT_EQ("Error: a\nb\n", format_error_report(make_error("a\nb")));
  // A single cause has no number, and each of its lines gets the four-space indent.
  EXPECT_EQ("Error: m\n\nCaused by:\n    x\n    y\n", format_error_report(wrap_error("m", make_error("x\ny"))));
}

TEST(ErrorReport, OperatingSystemErrorsNameTheirNumber) {
  // The message is the system's text for the error number, followed by the number in parentheses.
  EXPECT_EQ("No such file or directory (os error 2)", os_error(2).message);
}

}  // namespace
}  // namespace qr
