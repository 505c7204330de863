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
  std::filesystem::create_directories(path_.parent_path(), ec);
  size_ = std::filesystem::file_size(path_, ec);
  if (ec) size_ = 0;
}

bool JsonLinesFile::append(const nlohmann::json& record) {
  if (path_.empty()) return false;
  // Invalid UTF-8 in a text is replaced rather than failing the whole line.
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  if (size_ > 0 && size_ + line.size() > budget_) {
    std::error_code ec;
    std::filesystem::rename(path_, path_.string() + ".1", ec);
    if (ec) std::filesystem::resize_file(path_, 0, ec);  // the budget holds even so
    if (ec) log::warning("{}: cannot make room in {}: {}", owner_, path_.string(), ec.message());
    else size_ = 0;
  }
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << line;
  out.flush();
  if (out) {
    size_ += line.size();
    return true;
  }
  if (!failed_) {
    failed_ = true;
    log::error("{}: cannot append to {}", owner_, path_.string());
  }
  return false;
}

}  // namespace platform
