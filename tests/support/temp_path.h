#pragma once
// A path under the test temporary folder that belongs to this process alone: test binaries run side
// by side (ctest -j, other checkouts on the machine) and must not rewrite each other's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

inline std::filesystem::path own_temp_path(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("minigolf-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// The same path with nothing at it yet.
inline std::filesystem::path fresh_own_temp_path(const std::string& name) {
  const std::filesystem::path path = own_temp_path(name);
  std::filesystem::remove_all(path);
  return path;
}

}  // namespace test_support
