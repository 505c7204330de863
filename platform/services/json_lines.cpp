/*
 * Appends JSON records to a file, one compact line each, opening the file anew for each record.
 */
#include "platform/services/json_lines.h"

#include "platform/device/log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace platform {

void JsonLinesFile::set_path(const std::filesystem::path& path) {
  path_ = path;
  failed_ = false;
  if (path_.empty() || path_.parent_path().empty()) return;
  std::error_code ec;
  // The error-code overload keeps a failure here from throwing; it shows up when append() cannot
  // open the file.
  std::filesystem::create_directories(path_.parent_path(), ec);
}

bool JsonLinesFile::append(const nlohmann::json& record) {
  if (path_.empty()) return false;
  std::ofstream out(path_, std::ios::app);
  // Invalid UTF-8 in a text is replaced rather than failing the whole line.
  out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out.flush();
  // Tested after the flush, so this one check covers a failed open, write or flush.
  if (out) return true;
  if (!failed_) {
    failed_ = true;
    log::error("{}: cannot append to {}", owner_, path_.string());
  }
  return false;
}

}  // namespace platform
