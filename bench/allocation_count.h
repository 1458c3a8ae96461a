#pragma once

#include <cstdint>

namespace rivo::bench {

// How many times the program has allocated from the heap so far. The benchmarks replace the
// global operator new to count, so a figure can tell how many allocations a frame makes.
std::uint64_t Allocations();

}  // namespace rivo::bench
