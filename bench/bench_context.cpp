// Figures from a sanitized or unoptimised build measure the instrumentation, not the
// program: the head of the output says so.
#include <benchmark/benchmark.h>

namespace {

[[maybe_unused]] const bool noted = [] {
#ifdef KAVIX_BENCH_NOT_RELEASE
    benchmark::AddCustomContext("figures", "NOT VALID: sanitized or non-Release build (use scripts/bench.sh)");
#endif
    return true;
}();

} // namespace
