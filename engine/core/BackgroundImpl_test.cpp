#include "engine/core/BackgroundImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/EFloatTree.h"
#include "base/memory/FastAllocPool.h"
#include "engine/core/EEvent.h"
#include "engine/core/EngineTestSupport.h"

namespace {

// Runs `body` as the initial thread of a virtual-time run with the background thread started, and
// shuts the thread down afterwards so that the next run starts clean.
int RunWithBackground(const std::function<void()>& body) {
  return enginetest::RunVirtual([&] {
    EXPECT_TRUE(_background.Init());
    body();
    _background.Shutdown();
  });
}

// Records its run and its disposal in a shared log.
class LoggingCmd : public BackgroundCmd {
 public:
  LoggingCmd(std::vector<std::string>& log, std::string name, std::function<void()> extra = {})
      : m_log(log), m_name(std::move(name)), m_extra(std::move(extra)) {}
  ~LoggingCmd() override { m_log.push_back("delete " + m_name); }
  void Execute() override {
    m_log.push_back((_pBackground->IsCallingThread() ? "run " : "run(elsewhere) ") + m_name);
    if (m_extra) m_extra();
  }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
  std::function<void()> m_extra;
};

std::vector<std::string> RunsAndDeletes(int first, int last) {
  std::vector<std::string> expected;
  for (int i = first; i <= last; ++i) {
    expected.push_back("run " + std::to_string(i));
    expected.push_back("delete " + std::to_string(i));
  }
  return expected;
}

TEST(BackgroundTest, CommandsRunInOrderOnTheBackgroundThreadAndFlushWaitsForThem) {
  std::vector<std::string> log;
  int status = RunWithBackground([&] {
    EXPECT_FALSE(_pBackground->IsCallingThread());
    for (int i = 1; i <= 3; ++i)
      EXPECT_TRUE(_pBackground->SendCommand(new LoggingCmd(log, std::to_string(i))));
    // The initial thread is more urgent than the background thread: nothing has run yet.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(_pBackground->HasCommand());
    _pBackground->Flush();
    EXPECT_FALSE(_pBackground->HasCommand());
    EXPECT_EQ(log, RunsAndDeletes(1, 3));
    // A flush of an empty queue returns too.
    _pBackground->Flush();
  });
  EXPECT_EQ(status, 0);
}

TEST(BackgroundTest, FlushInsideACommandReturnsAtOnce) {
  std::vector<std::string> log;
  int status = RunWithBackground([&] {
    _pBackground->SendCommand(new LoggingCmd(log, "1", [&] {
      _pBackground->Flush();
      log.push_back("flushed inside");
    }));
    _pBackground->SendCommand(new LoggingCmd(log, "2"));
    _pBackground->Flush();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log,
            (std::vector<std::string>{"run 1", "flushed inside", "delete 1", "run 2", "delete 2"}));
}

// A full queue makes the sender wait for room instead of dropping the command: every one of 33
// commands runs, in the order sent, whether the sender is more urgent than the background thread or
// shares its priority as the application thread does.
TEST(BackgroundTest, ThirtyThirdCommandWaitsForRoomAndRuns) {
  for (int senderPriority : {-1, 5}) {
    std::vector<std::string> log;
    int status = RunWithBackground([&] {
      auto sendAll = [&] {
        for (int i = 1; i <= 33; ++i) {
          EXPECT_TRUE(_pBackground->SendCommand(new LoggingCmd(log, std::to_string(i)))) << i;
        }
      };
      if (senderPriority < 0) {
        sendAll();
        // Room for the 33rd was made by the background thread taking the first command.
        EXPECT_LE(log.size(), 2u);
      } else {
        class Sender : public EThread {
         public:
          explicit Sender(std::function<void()> body) : m_body(std::move(body)) {}
          int Main() override {
            m_body();
            m_done.Signal();
            return 0;
          }
          std::function<void()> m_body;
          EEvent m_done{1};
        } sender(sendAll);
        sender.SetThreadName("Application");
        ASSERT_TRUE(sender.Create(senderPriority, 0x4000, nullptr));
        sender.Start();
        sender.m_done.Wait(true);
        sender.Destroy();
      }
      _pBackground->Flush();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log, RunsAndDeletes(1, 33)) << "sender priority " << senderPriority;
  }
}

// The background thread cannot wait for room in its own queue: a command it sends into a full queue
// runs at once, and nothing is lost.
TEST(BackgroundTest, FullQueueSentFromTheBackgroundThreadRunsTheCommandInline) {
  std::vector<std::string> log;
  int status = RunWithBackground([&] {
    _pBackground->SendCommand(new LoggingCmd(log, "0", [&] {
      for (int i = 1; i <= 33; ++i)
        EXPECT_TRUE(_pBackground->SendCommand(new LoggingCmd(log, std::to_string(i))));
    }));
    _pBackground->Flush();
  });
  EXPECT_EQ(status, 0);
  // The flush command waits behind command 0, so 31 slots are free: 32 and 33 run inline.
  std::vector<std::string> expected = {"run 0",  "run 32",    "delete 32",
                                       "run 33", "delete 33", "delete 0"};
  std::vector<std::string> queued = RunsAndDeletes(1, 31);
  expected.insert(expected.end(), queued.begin(), queued.end());
  EXPECT_EQ(log, expected);
}

struct Streamer {
  int m_runs = 0;
  int m_steps = 0;
  bool m_stepOnBackground = false;
  const void* m_lastCommand = nullptr;
  void Stream(const void* command, void*) {
    ++m_runs;
    m_lastCommand = command;
  }
  // A routine without arguments, as the screens' background steps are.
  void Step() {
    ++m_steps;
    m_stepOnBackground = _pBackground->IsCallingThread();
  }
};

TEST(BackgroundTest, MemberRoutineCommandsKeepOrDisposeOfThemselvesByTheirFlag) {
  Streamer streamer;
  int plainRuns = 0;
  static int* s_plainRuns = nullptr;
  s_plainRuns = &plainRuns;
  int status = RunWithBackground([&] {
    // Flag 0: the maker owns the command and sends the same one again.
    ExecuteMemberRoutineBackgroundCmd<Streamer, 0> kept(&Streamer::Stream, &streamer);
    EXPECT_TRUE(_pBackground->ExecuteKnownRoutineCmd(&kept));
    _pBackground->Flush();
    EXPECT_TRUE(_pBackground->ExecuteKnownRoutineCmd(&kept));
    _pBackground->Flush();
    EXPECT_EQ(streamer.m_runs, 2);
    EXPECT_EQ(streamer.m_lastCommand, &kept);
    // Flag 1 (made by ExecuteRoutine) and plain routines are deleted after their run; the sanitizer
    // build reports a leak or a double free otherwise.
    EXPECT_TRUE(_pBackground->ExecuteRoutine(&streamer, &Streamer::Stream));
    EXPECT_TRUE(_pBackground->ExecuteRoutine(+[] { ++*s_plainRuns; }));
    _pBackground->Flush();
    EXPECT_EQ(streamer.m_runs, 3);
    EXPECT_EQ(plainRuns, 1);
    // A routine without arguments is called on the background thread, and its command goes too.
    EXPECT_TRUE(_pBackground->ExecuteRoutine(&streamer, &Streamer::Step));
    _pBackground->Flush();
    EXPECT_EQ(streamer.m_steps, 1);
    EXPECT_TRUE(streamer.m_stepOnBackground);
    EXPECT_EQ(streamer.m_runs, 3);
  });
  EXPECT_EQ(status, 0);
}

TEST(BackgroundTest, ShutdownEndsTheThreadAndLaterCommandsAreDisposedOfUnrun) {
  std::vector<std::string> log;
  BackgroundImpl* background = nullptr;
  int status = RunWithBackground([&] {
    background = static_cast<BackgroundImpl*>(_pBackground);
    OSThread* thread = background->GetOSThread();
    background->SendCommand(new LoggingCmd(log, "1"));
    background->Shutdown();
    EXPECT_TRUE(OSIsThreadTerminated(thread));
    EXPECT_EQ(_pBackground, nullptr);
    EXPECT_FALSE(background->IsInitialized());
    EXPECT_FALSE(background->SendCommand(new LoggingCmd(log, "late")));
    // A second Init starts a fresh thread.
    ASSERT_TRUE(background->Init());
    EXPECT_EQ(_pBackground, background);
    background->SendCommand(new LoggingCmd(log, "2"));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log,
            (std::vector<std::string>{"run 1", "delete 1", "delete late", "run 2", "delete 2"}));
}

// Float-tree nodes made by a background command come from the background pool; the same tree filled
// on the sending thread takes MainHeap blocks.
TEST(BackgroundTest, FloatTreeNodesOfTheBackgroundThreadComeFromItsPool) {
  EFloatTree tree;
  std::vector<std::string> log;
  int status = RunWithBackground([&] {
    tree.Insert(1.0f, 1, true);
    _pBackground->SendCommand(new LoggingCmd(log, "tree", [&] { tree.Insert(2.0f, 2, true); }));
    _pBackground->Flush();
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(tree.GetSize(), 2);
  EXPECT_FALSE(g_EFloatTreeObjectsBackground.BlockIsInPool(tree.Head()));
  EXPECT_TRUE(g_EFloatTreeObjectsBackground.BlockIsInPool(tree.Tail()));
  EXPECT_FALSE(g_EFloatTreeObjectsResloader.BlockIsInPool(tree.Tail()));
}

}  // namespace
