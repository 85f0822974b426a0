/*
 * Pins card_hash to fixed 16-hex-digit values and checks that white space around the text does not
 * change them.
 */
#include "preview/card_hash.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(CardHash, MatchesTheReferenceValues) {
  EXPECT_EQ("30406ea523c53def", card_hash(""));
  EXPECT_EQ("719b50b9a4f0e9f3", card_hash("a"));
  EXPECT_EQ("f8c1ad724a85302d", card_hash("{\"cardsV2\":[]}"));
  EXPECT_EQ("7161eb5598bec7cf", card_hash("hello world"));
  EXPECT_EQ("0ec91eb03381e7c4", card_hash("card-15"));  // leading zero kept
}

TEST(CardHash, IgnoresSurroundingWhiteSpaceButNotInnerChanges) {
  EXPECT_EQ("f8c1ad724a85302d", card_hash("\n\n  {\"cardsV2\":[]}\n\n"));
  // Inner white space changes the hash, so the text is not normalised as JSON before hashing.
  EXPECT_NE(card_hash("{\"cardsV2\":[]}"), card_hash("{\"cardsV2\": []}"));
}

}  // namespace
}  // namespace qr
