#pragma once
// What the fuzz targets share. A target gets the input as bytes, lets the reader's documented
// error pass and checks what it can of a value that reads; a broken property is thrown as a
// Finding, and any exception it does not expect escapes the same way, so libFuzzer reports the
// input as a crash and the replay test fails on it.
#include "platform/device/log.h"
#include "platform/engine/binding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fuzz {

class Finding : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void require(bool ok, const std::string& what) {
  if (!ok) throw Finding(what);
}

// A refused asset file's message starts with the file's name.
inline void require_names_file(const std::exception& refusal, std::string_view file) {
  const std::string_view what = refusal.what();
  require(what.size() > file.size() + 2 && what.substr(0, file.size()) == file && what.substr(file.size(), 2) == ": ",
          "the refusal does not start with the file's name: " + std::string(what));
}

// Call arguments compared bit for bit, so NaN equals NaN and -0 is not 0.
inline bool same_value(const platform::Value& a, const platform::Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a)) {
    const float g = std::get<float>(b);
    return std::memcmp(f, &g, sizeof g) == 0;
  }
  return a == b;
}

// Keeps the engine log off the console and its capture from growing: readers log what they
// refuse, and a fuzzer feeds them millions of inputs.
inline void quiet() {
  static const bool once = [] {
    platform::log::set_console_enabled(false);
    return true;
  }();
  (void)once;
  platform::log::clear_captured();
}

// Pulls values off the front of an input; past its end everything reads as zero, so every input
// decodes to something.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}

  bool empty() const { return pos_ >= data_.size(); }
  std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(data_[pos_++]); }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return v;
  }
  // Up to n bytes (fewer at the end of the input).
  std::string_view take(std::size_t n) {
    const std::string_view out = data_.substr(std::min(pos_, data_.size()), n);
    pos_ += out.size();
    return out;
  }
  std::string_view rest() { return take(data_.size()); }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz

// Each target file defines its check and names it here; only the fuzzer build turns that into
// libFuzzer's entry point, the replay test calls the checks by name.
#ifdef MINIGOLF_FUZZ_ENTRY
#define MINIGOLF_FUZZ_TARGET(check)                                                         \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {      \
    check(std::string_view(reinterpret_cast<const char*>(data), size));                     \
    return 0;                                                                               \
  }
#else
#define MINIGOLF_FUZZ_TARGET(check)
#endif
