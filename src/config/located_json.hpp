#pragma once
// A strict JSON reader that remembers where every value ends, so the readers of the program's
// records can report a wrong type, a missing or a duplicate field with its line and column.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace qr {

struct LocatedMember;

struct LocatedValue {
  enum class Kind { Null, Boolean, Integer, Float, String, Array, Object };
  Kind kind = Kind::Null;
  std::string scalar;      // a string's value, or the literal text of a number or boolean
  std::size_t end = 0;     // byte offset just after the value
  std::vector<LocatedMember> members;  // objects, in document order, duplicates kept
  std::vector<LocatedValue> items;     // arrays
};

struct LocatedMember {
  std::string key;
  std::size_t key_end = 0;  // byte offset just after the key
  LocatedValue value;
};

/// Parses one JSON value, optionally surrounded by white space. A syntax error reads
/// "<description> at line L column C".
Result<LocatedValue> parse_located_json(std::string_view text);

/// "invalid type: <what the value is>, expected <expected>" with the value's position.
Error invalid_type(std::string_view text, const LocatedValue& value, std::string_view expected);

/// "<message>" followed by the position of `offset` in `text`.
Error error_at(std::string_view text, std::size_t offset, std::string message);

}  // namespace qr

namespace qr {

/// A string value, nothing for null, or the wrong-type error.
Result<std::optional<std::string>> optional_string(std::string_view text, const LocatedValue& value);

}  // namespace qr
