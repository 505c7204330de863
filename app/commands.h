#pragma once
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

struct Options {
  std::string data_dir;  // empty: the user's data folder
  std::string services_file;  // empty: the shipped assets/services.json
  int exit_code = 0;
  std::filesystem::path resolved_data_dir() const;
};

void add_headless_command(CLI::App& app, Options& options);
void add_prefs_command(CLI::App& app, Options& options);
void add_bench_command(CLI::App& app, Options& options);
void add_run_command(CLI::App& app, Options& options);  // scenario scripts
void add_demo_command(CLI::App& app, Options& options);
void add_solve_command(CLI::App& app, Options& options);  // level solutions
void add_play_command(CLI::App& app, Options& options);  // the game in a window
void add_replay_command(CLI::App& app, Options& options);  // recordings of plays
void add_soak_command(CLI::App& app, Options& options);    // many random plays in one session
void add_screens_command(CLI::App& app, Options& options);  // the screens checked for a phone

int run_headless(const Options& options, double seconds);
int run_demo(const Options& options, const std::string& record_dir = {});
int run_soak(const Options& options, int plays, std::uint64_t seed, bool trace = false);

}  // namespace app
