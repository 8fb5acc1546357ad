// The range check that callers of uninstrumented kernels make in the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/os/UncheckedKernel.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(TUKS_ASAN)
// A whole block passes, also through its last byte and with nothing to check; one byte past its
// end, one before its start, or a block given back stops the program with a report.
TEST(UncheckedKernelDeathTest, TheRangeCheckPassesABlockAndStopsOneByteOutside) {
  auto words = std::make_unique<uint32_t[]>(16);
  TuksCheckRange(words.get(), 16 * sizeof(uint32_t));
  TuksCheckRange(reinterpret_cast<const uint8_t*>(words.get()) + 63, 1);
  TuksCheckRange(words.get() + 16, 0);
  EXPECT_DEATH(TuksCheckRange(words.get(), 16 * sizeof(uint32_t) + 1), "TuksCheckRange: 65 bytes");
  EXPECT_DEATH(TuksCheckRange(reinterpret_cast<const uint8_t*>(words.get()) - 1, 2),
               "TuksCheckRange");
  uint32_t* freed = new uint32_t[4];
  delete[] freed;
  EXPECT_DEATH(TuksCheckRange(freed, 4), "TuksCheckRange");
}

// Index ranges: up to the array's end passes (also an empty range at the end); one element more,
// a start past the end, or a count that wraps around stops the program.
TEST(UncheckedKernelDeathTest, TheIndexCheckPassesUpToTheEndAndStopsOneElementPast) {
  TuksCheckIndexRange(0, 16, 16);
  TuksCheckIndexRange(15, 1, 16);
  TuksCheckIndexRange(16, 0, 16);
  EXPECT_DEATH(TuksCheckIndexRange(0, 17, 16), "TuksCheckIndexRange: 17 elements from 0");
  EXPECT_DEATH(TuksCheckIndexRange(15, 2, 16), "TuksCheckIndexRange");
  EXPECT_DEATH(TuksCheckIndexRange(17, 0, 16), "TuksCheckIndexRange");
  EXPECT_DEATH(TuksCheckIndexRange(size_t(-1), 2, 16), "TuksCheckIndexRange");
}
#endif

}  // namespace
