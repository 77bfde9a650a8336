#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The one entry every target defines. libFuzzer calls it with generated
// inputs; the replay program that `make test` runs calls it with the files of
// the target's corpus, so a crash once found stays found without clang.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// A property of the reader that must hold for every input. A broken one
// aborts, which both libFuzzer and the replay report with the input; assert()
// would vanish from the optimised builds that the replay runs in.
#define FUZZ_CHECK(condition, ...)                                                            \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                                \
            std::fputc('\n', stderr);                                                         \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)
