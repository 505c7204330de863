#pragma once
// A cursor over a date text for the parsers in this folder: digit runs of bounded length and literal
// separators, nothing skipped silently.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::detail {

class TextScan {
 public:
  explicit TextScan(std::string_view text) : text_(text) {}

  // min_digits..max_digits ASCII digits, as many as are there up to the maximum.
  std::optional<int> number(std::size_t min_digits, std::size_t max_digits) {
    std::size_t n = 0;
    int value = 0;
    while (n < max_digits && pos_ + n < text_.size() && is_digit(text_[pos_ + n])) {
      value = value * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    if (n < min_digits) return std::nullopt;
    // A longer run than allowed is a different number, not this one followed by junk.
    if (pos_ + n < text_.size() && is_digit(text_[pos_ + n])) return std::nullopt;
    pos_ += n;
    return value;
  }

  bool literal(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }

  // One of the alternatives, the first that matches.
  template <std::size_t N>
  bool any_of(const std::string_view (&alternatives)[N]) {
    for (std::string_view s : alternatives)
      if (literal(s)) return true;
    return false;
  }

  std::string_view rest() const { return text_.substr(pos_); }
  bool done() const { return pos_ == text_.size(); }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace platform::detail
