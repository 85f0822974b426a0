/*
 * Checks that validate_card accepts any JSON object with a cardsV2 member. Everything else is
 * rejected with one of two messages, and a syntax error carries the parser's text, with its
 * position, as the only cause.
 */
#include "preview/card_validation.hpp"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(CardValidation, AnObjectWithACardsV2MemberOfAnyTypePasses) {
  // The member's value is not type-checked, and white space around the object is accepted.
  for (const char* text : {R"({"cardsV2":[]})", "\n  {\"x\":1, \"cardsV2\": null}  \n",
                           R"({"cardsV2":"not an array"})"}) {
    EXPECT_TRUE(validate_card(text).ok()) << text;
  }
}

TEST(CardValidation, AnythingElseIsRefused) {
  const struct {
    const char* text;
    const char* message;
    std::vector<std::string> causes;
  } cases[] = {
      {"", "card file is not valid JSON", {"syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"}},
      {R"({"cardsV2":[]} x)", "card file is not valid JSON", {}},
      {R"({"cardsV2":[],})", "card file is not valid JSON", {}},
      {R"([{"cardsV2":[]}])", "card JSON must have a top-level 'cardsV2' array", {}},
      {R"({"card":{"cardsV2":[]}})", "card JSON must have a top-level 'cardsV2' array", {}},
      {R"({"CardsV2":[]})", "card JSON must have a top-level 'cardsV2' array", {}},
      {R"("cardsV2")", "card JSON must have a top-level 'cardsV2' array", {}},
  };
  for (const auto& c : cases) {
    const auto status = validate_card(c.text);
    ASSERT_FALSE(status.ok()) << c.text;
    EXPECT_EQ(c.message, status.error().message) << c.text;
    // Causes are compared only where the case lists them.
    if (!c.causes.empty()) {
      EXPECT_EQ(c.causes, status.error().causes) << c.text;
    }
  }
}

TEST(CardValidation, TheParserErrorIsTheOnlyCauseWithItsPosition) {
  const auto status = validate_card("{\n  \"cardsV2\": [1,]\n}");
  ASSERT_FALSE(status.ok());
  ASSERT_EQ(1u, status.error().causes.size());
  EXPECT_EQ("syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 2 column 17",
            status.error().causes[0]);
}

}  // namespace
}  // namespace qr
