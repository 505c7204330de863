#pragma once
// Reading the services' settings (outside input): typed readers that refuse a wrong value with
// what was expected and what was found, and a walk over an object's fields that puts the field's
// name in front of any refusal, so a message leads from the section to the field.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform::settings {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value as a message shows it: "soon" in quotes, 3, an array, null...
std::string shown(const nlohmann::json& value);
[[noreturn]] void refuse(const std::string& expected, const nlohmann::json& found);

// Every duration and count of the services has a range (assets/services.md tells them): a value
// past it would hang a headless run in real time (an ad on screen for 1e9 s) or overflow.
inline constexpr double kMaxLatency = 60;        // seconds a load or fetch takes
inline constexpr double kMaxViewSeconds = 60;    // seconds a full-screen ad stays on screen
inline constexpr double kMaxRefreshSeconds = 3600;
inline constexpr double kMaxThrottleWindow = 3600;
inline constexpr std::int64_t kMaxThrottleLimit = 1000;
inline constexpr std::int64_t kMaxRewardAmount = 1000000;
inline constexpr std::int64_t kMaxPaidMicros = 1000000000;

double number(const nlohmann::json& value);
double number_in(const nlohmann::json& value, double min, double max);
std::int64_t integer_in(const nlohmann::json& value, std::int64_t min, std::int64_t max);
double non_negative(const nlohmann::json& value);
std::int64_t integer(const nlohmann::json& value);
std::uint64_t seed(const nlohmann::json& value);
bool boolean(const nlohmann::json& value);
std::string text(const nlohmann::json& value);
const nlohmann::json& object(const nlohmann::json& value);

// read(name, value) for each field of the object; a refusal gets "\"name\": " in front.
void fields(const nlohmann::json& value,
            const std::function<void(const std::string& name, const nlohmann::json& field)>& read);
[[noreturn]] void unknown_field();

// Runs `read`; false with its refusal's message in *error when it throws.
template <class Read>
bool checked(std::string* error, Read&& read) {
  try {
    read();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace platform::settings
