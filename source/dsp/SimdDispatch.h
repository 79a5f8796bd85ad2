#pragma once

// The hottest loops are built twice: for the SSE2 that every x86-64 processor has, and
// with AVX's three-operand encoding of the same 128-bit instructions, which saves the
// register copies SSE2's two-operand forms need. The loader picks the one the processor
// can run (a run-time check of the processor, made once). Same instructions per lane, so
// the same results to the bit; no fused multiply-add is allowed into either.
// Sanitizer builds keep one version: the loader resolves the clones before a sanitizer's
// run-time has started, which crashes the program at load.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
    #define SOLVANE_ALSO_FOR_AVX __attribute__ ((target_clones ("avx", "default")))
#else
    #define SOLVANE_ALSO_FOR_AVX
#endif
