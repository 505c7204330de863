#include "app/arguments.h"
#include "app/commands.h"
#include "bench/bench.h"
#include "platform/device/log.h"

#include <fmt/format.h>

#include <filesystem>
#include <random>

namespace app {

void add_bench_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("bench", "Run the benchmarks and print one figure a line: NAME VALUE UNIT");
  struct Args {
    bool json = false;
    std::vector<std::string> only;
  };
  auto args = std::make_shared<Args>();
  cmd->add_flag("--json", args->json, "Print one JSON object instead");
  std::vector<std::string> names;
  for (const auto& s : bench::suites()) names.push_back(s.name);
  cmd->add_option("--only", args->only, "Run only the named suites")->check(one_of(names, "suite"));
  cmd->callback([&options, args] {
    platform::log::set_console_enabled(false);
    const auto scratch = std::filesystem::temp_directory_path() /
                         fmt::format("minigolf-bench-{}", std::random_device{}());
    std::filesystem::create_directories(scratch);
    bench::Report report;
    for (const auto& s : bench::suites()) {
      if (!args->only.empty() && std::find(args->only.begin(), args->only.end(), s.name) == args->only.end()) continue;
      s.run(report, scratch / s.name);
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    fmt::print("{}", args->json ? report.json() + "\n" : report.text());
    options.exit_code = 0;
  });
}

}  // namespace app
