#include "tests/support/game_session.h"

#include "platform/engine/object.h"
#include "platform/store/store.h"

namespace test_support {

::testing::AssertionResult done(const Step& step) {
  if (step) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << step.error;
}

::testing::AssertionResult GameSession::script(std::string_view lines) {
  const auto parsed = harness::parse_script(lines);
  if (!parsed.ok()) {
    auto failure = ::testing::AssertionFailure();
    for (const auto& e : parsed.errors) failure << "\n  line " << e.line << ": " << e.message;
    return failure;
  }
  const auto result = harness::run_script(*this, parsed);
  if (result.ok()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const auto& f : result.failures) failure << "\n  " << harness::failure_line("script", f);
  return failure;
}

std::optional<bool> GameSession::shown(std::string_view object) const {
  std::string why;
  const platform::Object* o = find(object, &why);
  if (!o) {
    // ADD_FAILURE is non-fatal: the test runs on, so the caller still receives the empty value. A
    // hidden object gives an engaged false instead, so compare with true or false rather than
    // testing the optional itself.
    ADD_FAILURE() << why;
    return std::nullopt;
  }
  return o->active_in_hierarchy();
}

std::optional<std::string> GameSession::text(std::string_view object) const {
  std::string why;
  auto t = text_of(object, &why);
  if (!t) ADD_FAILURE() << why;
  return t;
}

std::optional<std::int32_t> GameSession::pref_int(std::string_view key) const {
  const auto* v = store().find(key);
  // get_if yields null on a type mismatch, so a key holding the string "2" reads empty here, not
  // 2.
  if (const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr) return *i;
  return std::nullopt;
}

std::optional<std::string> GameSession::pref_text(std::string_view key) const {
  const auto* v = store().find(key);
  if (const auto* t = v ? std::get_if<std::string>(v) : nullptr) return *t;
  return std::nullopt;
}

}  // namespace test_support
