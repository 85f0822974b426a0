/*
 * Checks the core text helpers: trimming and splitting on the Unicode White_Space property, UTF-8
 * validation and lossy decoding, quoting for messages, and replacement. trim and split_white_space
 * never treat malformed bytes as white space and pass them through unchanged.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ("a b", trim("  a b\n"));
  // U+0085 and U+00A0 count as white space alongside the ASCII controls.
  EXPECT_EQ("x", trim("\t\v\f\rx\u0085\u00A0"));
  EXPECT_EQ("x", trim("\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000x\u3000"));
  EXPECT_EQ("a\u3000b", trim("a\u3000b"));
  EXPECT_EQ("", trim(" \n\t "));
  EXPECT_EQ("", trim(""));
}

TEST(Trim, KeepsCharactersOutsideTheWhiteSpaceProperty) {
  // Zero-width space and the byte-order mark are not White_Space.
  EXPECT_EQ("\u200Bx", trim("\u200Bx"));
  EXPECT_EQ("x\uFEFF", trim("x\uFEFF "));
}

TEST(Trim, LeavesMalformedBytesInPlace) {
  EXPECT_EQ("\xFF", trim(" \xFF "));
  // A truncated sequence at the end is kept whole, not cut back to a character boundary.
  EXPECT_EQ("a\xE2\x80", trim("a\xE2\x80"));
}

TEST(SplitWhiteSpace, SplitsOnRunsOfUnicodeWhiteSpace) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ((Pieces{"GET", "/x", "HTTP/1.1"}), split_white_space("GET /x HTTP/1.1\r\n\r\n"));
  EXPECT_EQ((Pieces{"a", "b"}), split_white_space("\u3000a\u00A0\u2028 b\u0085"));
  EXPECT_EQ((Pieces{"a\u200Bb", "\xFF"}), split_white_space("a\u200Bb \xFF"));
  EXPECT_EQ(Pieces{}, split_white_space(" \t\n"));
  EXPECT_EQ(Pieces{}, split_white_space(""));
}

TEST(Utf8, ValidityFollowsTheEncodingRules) {
  EXPECT_TRUE(is_valid_utf8("plain \u00e9\u4e2d\U0001F512"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xE2\x82"));          // truncated
}

TEST(Utf8, LossyDecodingReplacesEachMaximalBadSubpart) {
  EXPECT_EQ("a\uFFFDb", utf8_lossy("a\xFF" "b"));
  EXPECT_EQ("\uFFFD", utf8_lossy("\xE2\x82"));
  // \xC0 can never begin a valid sequence, so each byte here is its own bad subpart with its own
  // U+FFFD. The truncated \xE2\x82 above is one subpart with one replacement.
  EXPECT_EQ("\uFFFD\uFFFD", utf8_lossy("\xC0\xAF"));
  EXPECT_EQ("ok \u00e9", utf8_lossy("ok \u00e9"));
}

TEST(QuoteText, EscapesWhatWouldBeAmbiguous) {
  EXPECT_EQ(R"("/home/u/.config/ruvaz-webhooks.json")", quote_text("/home/u/.config/ruvaz-webhooks.json", true));
  // The flag decides whether a single quote is escaped: true writes \', false leaves it bare.
  EXPECT_EQ(R"("a\"b\\c\'d")", quote_text("a\"b\\c'd", true));
  EXPECT_EQ(R"("it's")", quote_text("it's", false));
  EXPECT_EQ(R"("\n\t\r\0\u{1b}\u{7f}")", quote_text(std::string_view("\n\t\r\0\x1b\x7f", 6), false));
  EXPECT_EQ("\"caf\u00e9 \u4e2d\"", quote_text("caf\u00e9 \u4e2d", true));
  // Valid non-ASCII text passes through, while bytes that are not valid UTF-8 become \x with two
  // upper-case hex digits.
  EXPECT_EQ(R"("a\xFFb\xC3")", quote_text("a\xFF" "b\xC3", true));
}

TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutRescanningWhatItInserts) {
  EXPECT_EQ("a-9-b-9", replace_all("a-{p}-b-{p}", "{p}", "9"));
  // Scanning resumes after each inserted replacement, so a replacement containing the pattern is
  // not replaced again.
  EXPECT_EQ("{p}{p}", replace_all("{p}", "{p}", "{p}{p}"));
  EXPECT_EQ("none", replace_all("none", "{p}", "x"));
  EXPECT_EQ("", replace_all("", "{p}", "x"));
}

}  // namespace
}  // namespace qr
