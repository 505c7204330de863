#pragma once
// A file in the data folder that a service appends its records to, one JSON object a line, so a
// person can look at what happened. A write that fails is logged once (until the file is named
// again); the service keeps its records in memory either way.
//
// The file is kept within a byte budget, so a phone's storage is not filled by a log: a record
// that would take it past the budget first moves the file to `<name>.1` (replacing an older one),
// so the newest records and up to one budget of the ones before them are kept.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

class JsonLinesFile {
 public:
  // `owner` names the service in the log line of a failed write.
  static constexpr std::uintmax_t kDefaultBudgetBytes = 256 * 1024;

  explicit JsonLinesFile(std::string owner) : owner_(std::move(owner)) {}

  // Creates the folder; an empty path writes nothing.
  void set_path(const std::filesystem::path& path);
  const std::filesystem::path& path() const { return path_; }
  // False when nothing was written (no file, or the write failed).
  bool append(const nlohmann::json& record);
  void set_budget(std::uintmax_t bytes) { budget_ = bytes; }
  std::uintmax_t budget() const { return budget_; }

 private:
  std::string owner_;
  std::filesystem::path path_;
  std::uintmax_t budget_ = kDefaultBudgetBytes;
  std::uintmax_t size_ = 0;  // of the file at path_, as far as this object wrote or found it
  bool failed_ = false;
};

}  // namespace platform
