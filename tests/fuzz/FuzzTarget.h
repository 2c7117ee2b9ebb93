#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Every fuzz target defines both: libFuzzer calls the first, and the seeds
// (made by the test builders) start its corpus and make the replay test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::vector<uint8_t>> fuzzSeeds();
