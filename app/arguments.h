#pragma once
// Checks of command-line values that CLI11's own do not make. Each refuses with what was expected
// and what was found; the command then exits 2, as for any refused argument.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace app {

// Not an empty text: an empty folder or key would quietly stand for another one.
CLI::Validator not_empty(const std::string& what);
// A number from min to max; NaN and the infinities are refused (CLI's Range lets NaN through,
// since every comparison with it is false).
CLI::Validator number_from(double min, double max);
// A whole number from min to max as written, sign and all (a plain conversion to an unsigned
// type wraps -1 round and clamps 2^64 to the largest value).
CLI::Validator whole_number_from(unsigned long long min, unsigned long long max);
// One of the names.
CLI::Validator one_of(std::vector<std::string> names, const std::string& what);

}  // namespace app
