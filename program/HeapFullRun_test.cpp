// A heap-full halt in a run of the program: the report and the halt go to the standard error and
// name the heap and the request in plain words; the summary line is still printed.
#include <gtest/gtest.h>

#include <string>

#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"
#include "platform/host/Launcher.h"
#include "platform/os/OSHost.h"

namespace {

int ExhaustingGame(int, char**) {
  InitHeapLayout();
  ResourceHeap()->MallocWrapper(512u << 20, 0);  // more than any heap of the console holds
  return 0;
}

TEST(HeapFullRun, HaltNamesTheHeapAndTheRequestAndTheSummaryIsPrinted) {
  std::string nameArg = "tuks", headless = "--headless", frames = "--frames=10";
  char* argv[] = {nameArg.data(), headless.data(), frames.data(), nullptr};
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = LauncherMain(3, argv, &ExhaustingGame);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kOSExitPanic);
  EXPECT_EQ(out.rfind("stopped: panic; ", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  EXPECT_NE(err.find("Heap Full"), std::string::npos) << err;
  EXPECT_NE(err.find("heap full: the game asked ResourceHeap for 536870912 bytes (524288.0 KB) "
                     "and it has no free block that large"),
            std::string::npos)
      << err;
}

}  // namespace
