// SPDX-License-Identifier: MIT
// In-process micro-benchmarks of the programs' own functions, one per path
// that this processor runs (avx512, avx2, sse4, portable), on inputs made here
// from fixed seeds, so that nothing is read from disk while timing:
//   build/default/micro-bench --benchmark_filter=scan
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "int_stream/int_reader.h"
#include "int_stream/int_writer.h"
#include "int_stream/scan_paths.h"
#include "subtree_sums/answer_packer.h"
#include "subtree_sums/answer_writer_paths.h"
#include "subtree_sums/queries.h"
#include "subtree_sums/read_tree.h"
#include "subtree_sums/subtree_sums_eager.h"
#include "subtree_sums/subtree_sums_ondemand.h"
#include "subtree_sums/subtree_tables.h"

namespace {

constexpr std::int32_t forest_nodes = 100004;

// The three kinds of text the scanners meet.
std::string tree_tokens() {  // a forest's weights and pairs: short tokens
  std::mt19937_64 bits(1);
  std::string text;
  for (int i = 0; i < 300000; ++i)
    text += std::to_string(bits() % 100005) + (i % 2 != 0 ? "\n" : " ");
  return text;
}
std::string grid_tokens() {  // one to three digits
  std::mt19937_64 bits(2);
  std::string text;
  for (int i = 0; i < 300000; ++i) text += std::to_string(bits() % 105) + " ";
  return text;
}
std::string long_tokens() {  // 9 to 11 characters: signs, leading zeros
  std::mt19937_64 bits(3);
  std::string text;
  for (int i = 0; i < 300000; ++i) {
    const auto v = static_cast<std::int32_t>(bits() % 2000000000) - 1000000000;
    const std::string digits = std::to_string(v < 0 ? -std::int64_t{v} : v);
    const std::size_t width = 9 + bits() % 2;
    text += v < 0 ? "-" : (bits() % 2 != 0 ? "+" : "");
    if (digits.size() < width) text.append(width - digits.size(), '0');
    text += digits + " ";
  }
  return text;
}

// The benchmark's forest: node i's parent is a random earlier node, so
// that no node is reached twice; then `queries` random queries. Where
// `shared`, the last pair names node 3 as a child of node 2 instead, so
// that node 3 is reached twice and the depth-first walk sums the forest.
// Its weights lie from -1000 to 1000, or where `full_width` anywhere in
// the 32-bit range.
std::string forest_text(std::int32_t queries, std::uint64_t seed, bool shared = false,
                        bool full_width = false) {
  std::mt19937_64 bits(seed);
  std::string text = std::to_string(forest_nodes) + "\n";
  for (std::int32_t v = 1; v <= forest_nodes; ++v)
    text += std::to_string(full_width ? static_cast<std::int32_t>(bits() >> 32)
                                      : static_cast<std::int32_t>(bits() % 2001) - 1000) +
            " ";
  // Appended piece by piece: "\n" + std::to_string(v) sets off a false
  // -Wrestrict in GCC 12.
  for (std::int32_t v = 2; v < forest_nodes; ++v)
    text.append("\n")
        .append(std::to_string(v))
        .append(" ")
        .append(std::to_string(1 + bits() % (v - 1)));
  text.append("\n").append(shared ? "3 2" : std::to_string(forest_nodes) + " 1");
  text.append("\n").append(std::to_string(queries)).append("\n");
  for (std::int32_t q = 0; q < queries; ++q)
    text += std::to_string(1 + bits() % forest_nodes) + " ";
  return text;
}

void scan(benchmark::State& state, int_stream::token_scanner scanner, const std::string& text) {
  auto r = std::make_unique<int_stream::int_reader>();
  int_stream::value_run run;
  std::size_t values = 0;
  for (auto _ : state) {
    r->open_bytes({text});
    r->use_scanner(scanner);
    while (r->read_run(run, int_stream::run_length) == int_stream::read_status::ok)
      values += run.size();
    benchmark::DoNotOptimize(run.data()[0]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["values"] =
      benchmark::Counter(static_cast<double>(values), benchmark::Counter::kIsRate);
}

std::vector<std::int32_t> answer_values() {
  std::mt19937 bits(5);
  std::vector<std::int32_t> values(100000);
  for (std::int32_t& v : values) v = static_cast<std::int32_t>(bits());
  return values;
}

void pack(benchmark::State& state, subtree_sums::answer_packer packer) {
  const std::vector<std::int32_t> values = answer_values();
  std::vector<subtree_sums::packed_answer> texts(values.size());
  for (auto _ : state) {
    packer(values.data(), texts.data(), values.size());
    benchmark::DoNotOptimize(texts.data());
  }
  state.counters["answers"] = benchmark::Counter(
      static_cast<double>(state.iterations() * values.size()), benchmark::Counter::kIsRate);
}

// The run writer over a table of 100000 answers, asking for each slot in
// turn: the writing, with lookups that the cache sees coming.
void write_answers(benchmark::State& state, subtree_sums::answer_run_writer writer) {
  const std::vector<std::int32_t> values = answer_values();
  std::vector<subtree_sums::packed_answer> texts(values.size());
  subtree_sums::packer_paths().best()(values.data(), texts.data(), values.size());
  std::vector<std::int32_t> slots(values.size());
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<std::int32_t>(i);
  std::vector<char> out(values.size() * subtree_sums::longest_answer + 64);
  for (auto _ : state) {
    char* at = out.data();
    for (std::size_t i = 0; i < texts.size(); i += int_stream::run_length)
      at = writer(at, texts,
                  std::span(slots).subspan(i, std::min(int_stream::run_length, texts.size() - i)),
                  subtree_sums::spaced_answers)
               .end;
    benchmark::DoNotOptimize(at);
  }
  state.counters["answers"] = benchmark::Counter(
      static_cast<double>(state.iterations() * values.size()), benchmark::Counter::kIsRate);
}

subtree_sums::subtree_tables& table() {
  static auto t = std::make_unique<subtree_sums::subtree_tables>();
  return *t;
}

void read_forest(benchmark::State& state) {
  const std::string text = forest_text(0, 6);
  auto r = std::make_unique<int_stream::int_reader>();
  for (auto _ : state) {
    r->open_bytes({text});
    if (!subtree_sums::read_tree(*r, table()).empty()) state.SkipWithError("bad forest");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// compute_sum from node 1 over a freshly read forest: breadth first for the
// tree, depth first where a node has two parents.
void evaluate(benchmark::State& state, const std::string& text) {
  auto r = std::make_unique<int_stream::int_reader>();
  for (auto _ : state) {
    state.PauseTiming();
    r->open_bytes({text});
    if (!subtree_sums::read_tree(*r, table()).empty()) state.SkipWithError("bad forest");
    state.ResumeTiming();
    benchmark::DoNotOptimize(subtree_sums::eager::compute_sum(table(), 1).sum);
  }
  state.counters["nodes"] = benchmark::Counter(
      static_cast<double>(state.iterations() * forest_nodes), benchmark::Counter::kIsRate);
}

// The query loop of subtree-sums over 2,000,000 queries, into a string.
void answer_queries(benchmark::State& state) {
  const std::string text = forest_text(2000000, 7);
  // The query count and the queries follow the last two line feeds.
  const std::size_t queries_at = text.rfind('\n', text.rfind('\n') - 1);
  const std::string forest = text.substr(0, queries_at);
  const std::string queries = text.substr(queries_at);
  auto r = std::make_unique<int_stream::int_reader>();
  auto w = std::make_unique<int_stream::int_writer>();
  subtree_sums::subtree_tables& t = table();
  r->open_bytes({forest});
  if (!subtree_sums::read_tree(*r, t).empty() ||
      subtree_sums::eager::compute_sum(t, 1).on_cycle >= 0)
    state.SkipWithError("bad forest");
  std::string out;
  int_stream::chunk_threads none(*r, {});  // a byte string is read by one thread
  for (auto _ : state) {
    out.clear();
    r->open_bytes({queries});
    w->open_string(&out);
    const std::string failure = subtree_sums::eager::answer_from_sums(*r, *w, {}, none, t);
    if (!failure.empty() || !w->flush()) state.SkipWithError("queries failed");
  }
  state.counters["queries"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2e6,
                                                 benchmark::Counter::kIsRate);
}

// ---- The query loop on the whole table, as the programs run it ----
//
// answer_queries above writes into a string that grows to 14 MB. These
// write to /dev/null through a descriptor writer, in its 128 KiB blocks,
// and read the queries from memory in the reader's 128 KiB blocks, as the
// programs do with a file for input and their output thrown away. Each
// query's answer is looked up at random in the table of packed answers:
// 100005 slots of 8 bytes, 800 KB, which with the blocks passing through
// beside it is more than a 1 MiB L2 keeps. Weights run from -10^6 to 10^6,
// as in bench/gen_inputs.cc's tree, so the answers have its lengths.
//   all_slots    random nodes over the whole table;
//   few_slots    the same, drawn from 1024 random nodes: the same tokens'
//                lengths and answers' texts, but at most 1024 lines of the
//                table (64 KiB), which stay in L2, so that the lookups
//                seldom miss: the time that all_slots takes beyond it is
//                what the misses cost.
// The ondemand ones start each round from a freshly read forest with no sum
// yet, so that the first query of each node sums and renders on the way.

std::string weighted_forest() {
  std::mt19937_64 bits(9);
  std::string text = std::to_string(forest_nodes) + "\n";
  for (std::int32_t v = 1; v <= forest_nodes; ++v)
    text.append(std::to_string(static_cast<std::int32_t>(bits() % 2000001) - 1000000)).append(" ");
  for (std::int32_t v = 2; v <= forest_nodes; ++v)
    text.append("\n")
        .append(std::to_string(v))
        .append(" ")
        .append(std::to_string(1 + bits() % (v - 1)));
  return text.append("\n");
}

// 2,000,000 queries, one a line, of random nodes among `slots` random
// nodes of 1..forest_nodes (all of them where `slots` is forest_nodes).
std::string query_text(std::int32_t slots) {
  std::mt19937_64 bits(10);
  std::vector<std::int32_t> asked;
  for (std::int32_t v = 1; v <= forest_nodes; ++v) asked.push_back(v);
  std::shuffle(asked.begin(), asked.end(), bits);
  asked.resize(static_cast<std::size_t>(slots));
  std::string text = "2000000\n";
  for (int q = 0; q < 2000000; ++q)
    text.append(std::to_string(asked[bits() % asked.size()])).append("\n");
  return text;
}

// Tables on huge pages where the system gives them, as the programs'
// static ones are for a forest this large: asked for before their memory is
// first touched, as read_tree does.
subtree_sums::subtree_tables& huge_table() {
  static subtree_sums::subtree_tables* t = [] {
    void* memory =
        std::aligned_alloc(subtree_sums::huge_page_size, sizeof(subtree_sums::subtree_tables));
    subtree_sums::prefer_huge_pages(*static_cast<subtree_sums::subtree_tables*>(memory));
    return new (memory) subtree_sums::subtree_tables();
  }();
  return *t;
}

void query_loop(benchmark::State& state, bool ondemand, std::int32_t slots) {
  const std::string forest = weighted_forest();
  const std::string queries = query_text(slots);
  auto r = std::make_unique<int_stream::int_reader>();
  auto w = std::make_unique<int_stream::int_writer>();
  subtree_sums::subtree_tables& t = huge_table();
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0) state.SkipWithError("no /dev/null");
  const auto read_forest = [&] {
    r->open_bytes({forest});
    if (!subtree_sums::read_tree(*r, t).empty() ||
        (!ondemand && subtree_sums::eager::compute_sum(t, 1).on_cycle >= 0))
      state.SkipWithError("bad forest");
  };
  if (!ondemand) read_forest();
  int_stream::chunk_threads none(*r, {});  // a byte string is read by one thread
  for (auto _ : state) {
    if (ondemand) {
      state.PauseTiming();
      read_forest();
      state.ResumeTiming();
    }
    r->open_bytes({queries});
    w->open_fd(null);
    const std::string failure =
        ondemand ? subtree_sums::answer_queries(
                       *r, *w, {}, none, t,
                       [&](std::int32_t x) { return subtree_sums::ondemand::prepare_answer(t, x); },
                       [](std::int32_t) {}, [] { return false; })
                 : subtree_sums::eager::answer_from_sums(*r, *w, {}, none, t);
    if (!failure.empty() || !w->flush()) state.SkipWithError("queries failed");
  }
  ::close(null);
  state.counters["queries"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2e6,
                                                 benchmark::Counter::kIsRate);
}

void register_query_loops() {
  for (const bool ondemand : {false, true})
    for (const std::int32_t slots : {forest_nodes, 1024})
      benchmark::RegisterBenchmark((std::string("query_loop/") + (ondemand ? "ondemand" : "eager") +
                                    (slots == forest_nodes ? "/all_slots" : "/few_slots"))
                                       .c_str(),
                                   query_loop, ondemand, slots)
          ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  // The fourth, a forest's text with full-width weights: long tokens in a
  // run of short ones.
  static const std::string texts[] = {tree_tokens(), grid_tokens(), long_tokens(),
                                      forest_text(0, 9, false, true)};
  static const char* kinds[] = {"tree_tokens", "grid_tokens", "long_tokens", "forest_tokens"};
  for (const int_stream::scan_path& path : int_stream::scan_paths().all())
    for (int k = 0; k < 4; ++k)
      benchmark::RegisterBenchmark((std::string("scan/") + kinds[k] + "/" + path.name).c_str(),
                                   scan, path.run, texts[k]);
  for (const subtree_sums::packer_path& path : subtree_sums::packer_paths().all())
    benchmark::RegisterBenchmark((std::string("pack_answers/") + path.name).c_str(), pack,
                                 path.run);
  for (const subtree_sums::run_writer_path& path : subtree_sums::run_writer_paths().all())
    benchmark::RegisterBenchmark((std::string("write_answers/") + path.name).c_str(), write_answers,
                                 path.run);
  benchmark::RegisterBenchmark("read_tree/best", read_forest);
  static const std::string tree = forest_text(0, 8);
  static const std::string shared = forest_text(0, 8, true);
  benchmark::RegisterBenchmark("evaluate/breadth_first/best", evaluate, tree);
  benchmark::RegisterBenchmark("evaluate/depth_first/best", evaluate, shared);
  benchmark::RegisterBenchmark("answer_queries/best", answer_queries)
      ->Unit(benchmark::kMillisecond);
  register_query_loops();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
