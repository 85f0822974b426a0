/*
 * Builds a LocatedValue tree by driving nlohmann's SAX parser with a Builder. Input passes through
 * a CountingIterator that writes the number of bytes taken so far into an offset shared with the
 * Builder. Each callback reads that offset to stamp where a key or value ends. The first callback
 * that returns false stops the parse, and the Builder then holds the error; otherwise it holds the
 * root. Helpers turn such a value into an error that carries its line and column.
 */
#include "config/located_json.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

#include "core/json.hpp"

namespace qr {

namespace {

// Deep enough for any real file, shallow enough that no reader recursion can exhaust the stack.

// A character iterator that publishes how far the parser has read.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // Every copy writes to the same offset, and `begin` is the point from which that offset is
  // counted.
  CountingIterator(const char* p, const char* begin, std::size_t* offset)
      : p_(p), begin_(begin), offset_(offset) {}
  reference operator*() const { return *p_; }
  // After each advance, the shared offset holds the number of characters the parser has taken,
  // which is the position the next callback reports.
  CountingIterator& operator++() {
    ++p_;
    *offset_ = static_cast<std::size_t>(p_ - begin_);
    return *this;
  }
  // Goes through the prefix form, so the offset is updated either way.
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  // Only the current position is compared, so an iterator reaches `last` once the whole text has
  // been taken.
  bool operator==(const CountingIterator& other) const { return p_ == other.p_; }
  bool operator!=(const CountingIterator& other) const { return p_ != other.p_; }

 private:
  const char* p_;
  const char* begin_;
  std::size_t* offset_;
};

// The SAX handler. Each callback returns true to go on parsing, and containers being built are
// tracked on stack_ as pointers into root_.
class Builder {
 public:
  using number_integer_t = nlohmann::json::number_integer_t;
  using number_unsigned_t = nlohmann::json::number_unsigned_t;
  using number_float_t = nlohmann::json::number_float_t;
  using string_t = std::string;
  using binary_t = nlohmann::json::binary_t;

  Builder(std::string_view text, const std::size_t* offset) : text_(text), offset_(offset) {}

  bool null() { return scalar(LocatedValue::Kind::Null, "null"); }
  bool boolean(bool value) { return scalar(LocatedValue::Kind::Boolean, value ? "true" : "false"); }
  bool number_integer(number_integer_t value) {
    return scalar(LocatedValue::Kind::Integer, std::to_string(value));
  }
  bool number_unsigned(number_unsigned_t value) {
    return scalar(LocatedValue::Kind::Integer, std::to_string(value));
  }
  // The literal is kept as written rather than re-rendered, so "1.50" stays "1.50". Integers, by
  // contrast, are rendered again by to_string.
  bool number_float(number_float_t, const string_t& literal) {
    return scalar(LocatedValue::Kind::Float, literal);
  }
  bool string(string_t& value) { return scalar(LocatedValue::Kind::String, std::move(value)); }
  // Returning false stops the parse.
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(LocatedValue::Kind::Object); }
  bool start_array(std::size_t) { return open(LocatedValue::Kind::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  // Appends a member whose value is still empty; the next value callback fills it through place().
  bool key(string_t& name) {
    LocatedMember member;
    member.key = std::move(name);
    member.key_end = *offset_;
    stack_.back()->members.push_back(std::move(member));
    return true;
  }
  // The parser's own position is ignored; the shared offset is turned into a line and column by
  // error_at.
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
    error_ = error_at(text_, *offset_, json_error_description(error));
    return false;
  }

  LocatedValue take_root() { return std::move(root_); }
  Error take_error() { return std::move(error_); }

 private:
  // Places a new value where the parser is: the root, the next array item or the last key's value.
  LocatedValue* place(LocatedValue::Kind kind) {
    LocatedValue* slot = &root_;
    if (!stack_.empty()) {
      LocatedValue* parent = stack_.back();
      if (parent->kind == LocatedValue::Kind::Array) {
        // When items grows, earlier siblings may move, but by then they are closed and off stack_,
        // so only the new slot is pointed to.
        parent->items.emplace_back();
        slot = &parent->items.back();
      } else {
        // Relies on key() having just pushed the member that awaits this value.
        slot = &parent->members.back().value;
      }
    }
    slot->kind = kind;
    return slot;
  }

  bool scalar(LocatedValue::Kind kind, std::string text) {
    LocatedValue* value = place(kind);
    value->scalar = std::move(text);
    value->end = *offset_;
    return true;
  }

  bool open(LocatedValue::Kind kind) {
    // With the limit at N, N nested containers are accepted and opening one more is an error.
    if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      error_ = error_at(text_, *offset_, "recursion limit exceeded");
      return false;
    }
    // Pushed after it is placed, so the values that follow land inside it.
    stack_.push_back(place(kind));
    return true;
  }

  bool close() {
    // The container's end is the offset when its closing bracket has been read.
    stack_.back()->end = *offset_;
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  const std::size_t* offset_;
  LocatedValue root_;
  std::vector<LocatedValue*> stack_;
  Error error_;
};

// Numbers and booleans show their literal text, while a string's content is never shown.
std::string describe(const LocatedValue& value) {
  switch (value.kind) {
    case LocatedValue::Kind::Null: return "null";
    case LocatedValue::Kind::Boolean: return "boolean `" + value.scalar + "`";
    case LocatedValue::Kind::Integer: return "integer `" + value.scalar + "`";
    case LocatedValue::Kind::Float: return "floating point `" + value.scalar + "`";
    case LocatedValue::Kind::String: return "string";  // its value may be a secret URL
    case LocatedValue::Kind::Array: return "sequence";
    case LocatedValue::Kind::Object: return "map";
  }
  return "value";
}

}  // namespace

// The offset lives here and is shared by pointer with both iterators and the builder for the
// length of the parse.
Result<LocatedValue> parse_located_json(std::string_view text) {
  std::size_t offset = 0;
  Builder builder(text, &offset);
  const CountingIterator first(text.data(), text.data(), &offset);
  const CountingIterator last(text.data() + text.size(), text.data(), &offset);
  if (!nlohmann::json::sax_parse(first, last, &builder)) return builder.take_error();
  return builder.take_root();
}

// The error points at the end of the value.
Error invalid_type(std::string_view text, const LocatedValue& value, std::string_view expected) {
  return error_at(text, value.end,
                  "invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Error error_at(std::string_view text, std::size_t offset, std::string message) {
  return make_error(std::move(message) + json_position(text, offset));
}

}  // namespace qr

namespace qr {

// Null is a success with no text, which a caller can tell apart from a wrong type.
Result<std::optional<std::string>> optional_string(std::string_view text, const LocatedValue& value) {
  if (value.kind == LocatedValue::Kind::Null) return std::optional<std::string>();
  if (value.kind != LocatedValue::Kind::String) return invalid_type(text, value, "a string");
  return std::optional<std::string>(value.scalar);
}

}  // namespace qr
