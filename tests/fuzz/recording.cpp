// A recording file (`minigolf replay` reads them from bug reports): the reader refuses a bad one
// with a message naming its line, and what it reads writes back to a file that reads the same.
#include "fuzz_check.h"
#include "harness/recording.h"
#include "targets.h"

#include <fmt/format.h>

#include <sstream>
#include <string>

namespace fuzz {

namespace {

std::string written(const harness::Recording& r) {
  std::ostringstream out;
  harness::write_recording(out, r);
  return out.str();
}

}  // namespace

void recording(std::string_view input) {
  quiet();
  std::istringstream in{std::string(input)};
  std::string why;
  const auto r = harness::read_recording(in, &why);
  if (!r) {
    require(why.rfind("line ", 0) == 0, "a refusal that names no line: " + why);
    return;
  }
  const std::string once = written(*r);
  std::istringstream again_in(once);
  std::string why_again;
  const auto again = harness::read_recording(again_in, &why_again);
  require(again.has_value(), fmt::format("a recording read is written back unreadable: {}", why_again));
  require(again->frames.size() == r->frames.size() && again->hash == r->hash && again->outcome == r->outcome,
          "a recording reads back with other frames, hash or outcome");
  require(written(*again) == once, "a recording written twice differs");
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::recording)
