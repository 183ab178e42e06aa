// Which zygote kernels the processor is taken to run: each only where it has
// every instruction set that the kernel's code may be compiled to use.
#include <gtest/gtest.h>

#include "model/zygote_run.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__)
// x86-64-v2 as the processor reports it: CMPXCHG16B, LAHF and SAHF in 64-bit
// mode, POPCNT, SSE3, SSSE3, SSE4.1 and SSE4.2.
bool processorIsX86_64V2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const unsigned leaf1 =
      bit_CMPXCHG16B | bit_POPCNT | bit_SSE3 | bit_SSSE3 | bit_SSE4_1 | bit_SSE4_2;
  if ((c & leaf1) != leaf1) return false;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && (c & bit_LAHF_LM) != 0;
}

// Run under an emulator that leaves out one feature, too (tests/CMakeLists.txt).
TEST(KernelChoice, TheSse42KernelOnlyWhereTheProcessorHasAllOfX86_64V2) {
  EXPECT_EQ(kernelRuns(ZygoteKernel::Sse42), processorIsX86_64V2());
  EXPECT_TRUE(kernelRuns(ZygoteKernel::Portable));
  if (!processorIsX86_64V2()) {
    EXPECT_NE(fastestKernel(), ZygoteKernel::Sse42);
  }
}
#endif

}  // namespace
