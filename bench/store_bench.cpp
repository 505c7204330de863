// Saved-state write latency, against the way a simple preferences file works: the whole key-value
// text file is written to a temporary file and renamed over the old one on every change. Like our
// store's synchronous=NORMAL, the baseline does not fsync, so both survive a killed process and
// neither is made safe against a power cut; what differs is the work per write.
#include "bench/bench.h"
#include "platform/store/store.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

class WholeFilePrefs {
 public:
  explicit WholeFilePrefs(std::filesystem::path file) : file_(std::move(file)), temp_(file_.string() + ".tmp") {}

  void set_int(const std::string& key, std::int32_t value) {
    values_[key] = std::to_string(value);
    save();
  }

 private:
  void save() {
    std::string text;
    for (const auto& [k, v] : values_) {
      text += k;
      text += '=';
      text += v;
      text += '\n';
    }
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + temp_.string());
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n <= 0) {
        ::close(fd);
        throw std::runtime_error("cannot write " + temp_.string());
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (std::rename(temp_.c_str(), file_.c_str()) != 0) throw std::runtime_error("cannot rename " + temp_.string());
  }

  std::filesystem::path file_;
  std::filesystem::path temp_;
  std::map<std::string, std::string> values_;
};

// Names like the game's keys, long enough that the file is not trivially small.
std::vector<std::string> key_names(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(fmt::format("ball{:03}ballUnlockedStatus", i));
  return keys;
}

struct Latencies {
  std::vector<double> ours;
  std::vector<double> baseline;
};

Latencies measure(const std::filesystem::path& scratch, int key_count) {
  constexpr int kWarmup = 200;
  constexpr int kWrites = 4000;
  constexpr int kBlock = 100;  // the two alternate in blocks so both see the same machine noise
  const auto dir = scratch / fmt::format("{}keys", key_count);
  auto store = platform::Store::open(dir / "store");
  if (!store->all_saved()) throw std::runtime_error("cannot open a store in " + dir.string());
  std::filesystem::create_directories(dir / "baseline");
  WholeFilePrefs baseline(dir / "baseline" / "prefs.txt");

  const auto keys = key_names(key_count);
  for (int i = 0; i < key_count; ++i) {
    store->set_int(keys[static_cast<std::size_t>(i)], i);
    baseline.set_int(keys[static_cast<std::size_t>(i)], i);
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  Latencies out;
  auto block = [&](auto&& write, std::vector<double>* samples) {
    for (int i = 0; i < kBlock; ++i) {
      const auto& key = keys[pick(rng)];
      const auto value = static_cast<std::int32_t>(rng());
      const auto t0 = std::chrono::steady_clock::now();
      write(key, value);
      if (samples) samples->push_back(seconds_since(t0) * 1e6);
    }
  };
  auto ours = [&](const std::string& k, std::int32_t v) { store->set_int(k, v); };
  auto theirs = [&](const std::string& k, std::int32_t v) { baseline.set_int(k, v); };
  for (int done = 0; done < kWarmup; done += kBlock) {
    block(ours, nullptr);
    block(theirs, nullptr);
  }
  for (int done = 0; done < kWrites; done += kBlock) {
    block(ours, &out.ours);
    block(theirs, &out.baseline);
  }
  if (!store->all_saved()) throw std::runtime_error("the store failed to save during the benchmark");
  return out;
}

volatile std::int64_t read_sink = 0;

double read_ns(const std::filesystem::path& dir, int key_count) {
  auto store = platform::Store::open(dir);
  const auto keys = key_names(key_count);
  for (int i = 0; i < key_count; ++i) store->set_int(keys[static_cast<std::size_t>(i)], i);
  constexpr int kReads = 1'000'000;
  std::int64_t sum = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i) sum += store->get_int(keys[static_cast<std::size_t>(i % key_count)]);
  const double ns = seconds_since(t0) * 1e9 / kReads;
  read_sink = sum;  // keeps the reads
  return ns;
}

}  // namespace

void run_store(Report& report, const std::filesystem::path& scratch) {
  for (const int keys : {50, 500}) {
    auto l = measure(scratch, keys);
    const auto ours = percentiles(l.ours);
    const auto base = percentiles(l.baseline);
    report.add(fmt::format("store.write_p50_{}keys", keys), ours.p50, "us");
    report.add(fmt::format("store.write_p99_{}keys", keys), ours.p99, "us");
    report.add(fmt::format("store.baseline_write_p50_{}keys", keys), base.p50, "us");
    report.add(fmt::format("store.baseline_write_p99_{}keys", keys), base.p99, "us");
    report.add(fmt::format("store.write_speedup_p50_{}keys", keys), base.p50 / ours.p50, "ratio");
  }
  report.add("store.read_int_500keys", read_ns(scratch / "reads", 500), "ns");
}

}  // namespace bench
