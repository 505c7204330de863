// A binding's text and an object's field path: each reads as a value or as nothing (a binding
// with its reason), never throws, and a value written back in its text form reads the same.
#include "fuzz_check.h"
#include "platform/engine/binding.h"
#include "targets.h"

#include <fmt/format.h>

#include <algorithm>

namespace fuzz {

namespace {

std::string field_path_text(const platform::FieldPath& p) {
  return p.component + "." + p.field + (p.index ? fmt::format("[{}]", *p.index) : "");
}

}  // namespace

void binding(std::string_view input) {
  quiet();
  std::string why;
  if (const auto b = platform::parse_binding(input, &why)) {
    const std::string text = b->text();
    std::string why_again;
    const auto again = platform::parse_binding(text, &why_again);
    require(again.has_value(), fmt::format("the text form {} of a binding does not read back: {}", text, why_again));
    require(again->component == b->component && again->operation == b->operation, "the text form names another call: " + text);
    require(again->args.size() == b->args.size() &&
                std::equal(b->args.begin(), b->args.end(), again->args.begin(), same_value),
            "the text form " + text + " reads back with other arguments");
    require(again->text() == text, "the text form changes when read and written again: " + text);
  } else {
    require(!why.empty(), "a binding refused without a reason");
  }

  if (const auto p = platform::parse_field_path(input)) {
    const std::string text = field_path_text(*p);
    const auto again = platform::parse_field_path(text);
    require(again && again->component == p->component && again->field == p->field && again->index == p->index,
            "a field path does not read back from " + text);
  }
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::binding)
