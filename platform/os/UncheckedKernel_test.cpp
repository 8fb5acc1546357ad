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
#endif

}  // namespace
