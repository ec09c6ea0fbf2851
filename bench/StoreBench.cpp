// Latency of single key-value store writes: each is its own committed transaction, so the figure
// that matters is the distribution of one call, not throughput. Reports min, median, 99th percentile
// and max in microseconds (counters min_us / median_us / p99_us / max_us) for a database in the temp folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
 public:
  BenchDir() {
    std::string tmpl = (fs::temp_directory_path() / "tumblora-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

double Percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  size_t i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

void Report(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  double median = Percentile(us, 0.5), p99 = Percentile(us, 0.99);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  state.counters["min_us"] = us.empty() ? 0.0 : us.front();
  state.counters["max_us"] = us.empty() ? 0.0 : us.back();
  char label[64];
  std::snprintf(label, sizeof label, "median %.1f us, p99 %.1f us", median, p99);
  state.SetLabel(label);
}

// kind 0: SetInt over one key (a coin balance); 1: SetString on a new key each time; 2: SetFloat.
void BM_StoreWrite(benchmark::State& state) {
  engine::Log::SetEcho(false);
  BenchDir dir;
  auto store = engine::KeyValueStore::Open(dir.Path());
  if (!store->IsPersistent()) {
    state.SkipWithError("no database could be opened");
    return;
  }
  for (int i = 0; i < 50; ++i) store->SetInt("WARMUP", i);
  const int kind = static_cast<int>(state.range(0));
  std::vector<double> us;
  us.reserve(static_cast<size_t>(state.max_iterations));
  int n = 0;
  for (auto _ : state) {
    std::string key = kind == 1 ? "LEVEL_STACKED_" + std::to_string(n) : "";
    auto t0 = std::chrono::steady_clock::now();
    switch (kind) {
      case 0: store->SetInt("COIN", n); break;
      case 1: store->SetString(key, "1,3,0,2"); break;
      default: store->SetFloat("PROGRESS_BONUS_LEVEL", static_cast<float>(n) * 0.01f); break;
    }
    auto t1 = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
    ++n;
  }
  Report(state, us);
}
BENCHMARK(BM_StoreWrite)->Arg(0)->Arg(1)->Arg(2)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
  engine::Log::SetEcho(false);
  BenchDir dir;
  auto store = engine::KeyValueStore::Open(dir.Path());
  for (int i = 0; i < 1000; ++i) store->SetInt("KEY_" + std::to_string(i), i);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(i++ % 2 ? "KEY_500" : "MISSING", -1));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

}  // namespace
