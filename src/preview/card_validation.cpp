/*
 * Checks that a card text parses as JSON and is an object with a cardsV2 member; the member's
 * value is not inspected.
 */
#include "preview/card_validation.hpp"

#include <algorithm>

#include "config/located_json.hpp"

namespace qr {

Status validate_card(std::string_view text) {
  auto document = parse_located_json(text);
  if (!document) return wrap_error("card file is not valid JSON", std::move(document.error()));
  const auto& members = document->members;
  // A top-level array or scalar fails with the same missing-member error as an object that lacks
  // the member.
  const bool has_cards = document->kind == LocatedValue::Kind::Object &&
                         std::any_of(members.begin(), members.end(),
                                     [](const LocatedMember& member) { return member.key == "cardsV2"; });
  if (!has_cards) return make_error("card JSON must have a top-level 'cardsV2' array");
  return ok_status();
}

}  // namespace qr
