#pragma once
// A file in the data folder that a service appends its records to, one JSON object a line, so a
// person can look at what happened. A write that fails is logged once (until the file is named
// again); the service keeps its records in memory either way.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace platform {

class JsonLinesFile {
 public:
  // `owner` names the service in the log line of a failed write.
  explicit JsonLinesFile(std::string owner) : owner_(std::move(owner)) {}

  // Creates the folder; an empty path writes nothing.
  void set_path(const std::filesystem::path& path);
  const std::filesystem::path& path() const { return path_; }
  // False when nothing was written (no file, or the write failed).
  bool append(const nlohmann::json& record);

 private:
  std::string owner_;
  std::filesystem::path path_;
  bool failed_ = false;
};

}  // namespace platform
