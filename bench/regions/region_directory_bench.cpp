/*
 * Measures the region directory: how long building it from the built-in rows takes, how much heap
 * it then holds and how large the rows image is, plus lookups of names and city by code and of
 * county and city lists by name. The start-up benchmark builds a fresh directory on every
 * iteration, while the lookup benchmarks all share the one returned by
 * regions::region_directory(), so they time queries alone.
 */
#include "regions/region_directory.h"
#include "regions/region_rows.h"

#include "platform/string_list.h"

#include <benchmark/benchmark.h>

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using regions::RegionDirectory;

// Heap bytes in use, or 0 where the C library cannot tell.
double heap_in_use()
{
#if defined(__GLIBC__)
    // In glibc uordblks is the total of bytes currently allocated; other C libraries take the
    // other branch, so heap_bytes reads 0 there.
    return static_cast<double>(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// What start-up pays: rows from the image, the tree and every dictionary.
void BM_StartUp(benchmark::State& state)
{
    for (auto _ : state) {
        RegionDirectory directory = RegionDirectory::built_in();
        benchmark::DoNotOptimize(directory);
        // The directory is moved into a scoped local and destroyed while timing is paused, so only
        // construction is counted.
        state.PauseTiming();
        {
            RegionDirectory freed = std::move(directory);
        }
        state.ResumeTiming();
    }
    // Heap is measured on one extra build after the loop: the difference from before is what a
    // live directory holds.
    const double before = heap_in_use();
    const RegionDirectory directory = RegionDirectory::built_in();
    state.counters["heap_bytes"] = heap_in_use() - before;
    state.counters["image_bytes"] = static_cast<double>(regions::region_rows().size_bytes());
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

// Codes spread over the table, some of them unknown, so that misses are measured too.
constexpr int codes[] = {110101, 130100, 310230, 429004, 500243, 659004, 999999, 441901};

void BM_GetAddressNamesByCode(benchmark::State& state)
{
    const RegionDirectory& directory = regions::region_directory();
    std::size_t i = 0;
    // i cycles through the eight codes, so the ninth iteration asks for 110101 again and one in
    // eight lookups is the unknown 999999.
    for (auto _ : state)
        benchmark::DoNotOptimize(directory.get_address_names(codes[i++ % std::size(codes)]));
}
BENCHMARK(BM_GetAddressNamesByCode);

void BM_GetCityByCode(benchmark::State& state)
{
    const RegionDirectory& directory = regions::region_directory();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(directory.get_city(codes[i++ % std::size(codes)]));
}
BENCHMARK(BM_GetCityByCode);

void BM_GetXianListByName(benchmark::State& state)
{
    const RegionDirectory& directory = regions::region_directory();
    platform::StringList list;
    for (auto _ : state) {
        // One list object is handed to every call, and its count is consumed so that the call's
        // work cannot be dropped.
        directory.get_xian_list(" 河北省石家庄市 ", list);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_GetXianListByName);

void BM_GetCityListByName(benchmark::State& state)
{
    const RegionDirectory& directory = regions::region_directory();
    platform::StringList list;
    for (auto _ : state) {
        directory.get_city_list("广东省", list);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_GetCityListByName);

} // namespace
