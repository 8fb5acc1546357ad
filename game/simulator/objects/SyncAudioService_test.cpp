/*
 * Runs the primitive through the object's normal dispatch of opcode 21, with a fake sound service
 * that records requests and returns prepared answers. The fixture installs the fake, gives the
 * object a stack element to execute in, and restores the earlier service afterwards.
 */
#include "game/simulator/objects/SyncAudioService.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/simulator/objects/cXObject.h"

namespace {

// The requests the primitive made, and the answer and pair the test gives back.
struct SyncRequestLog {
  struct Request {
    short operation;
    int sample;
    short owner;
    short channel;
  };
  // The service holds plain function pointers with no context argument, so the fake's state has to
  // be static, and SetUp resets it for each test.
  static inline std::vector<Request> requests;
  static inline int answer = 1;
  static inline short pairOut = 0;
  static inline int errorCode = 0;

  static int Try(short operation, int sample, short owner, short& channel) {
    requests.push_back({operation, sample, owner, channel});
    // Only request 0 alters the channel, as a reservation would.
    if (operation == 0) channel = pairOut;
    return answer;
  }
  static int Error() { return errorCode; }
};

// Operand bytes: the sample id, the request, the pair in temp 3 (packed 5), the owner in temp 4
// (packed 6), and the flag that takes the sample from temps 0 and 1.
std::array<uint8_t, 8> SyncOperands(uint32_t sample, int8_t request, bool fromTemps) {
  return {static_cast<uint8_t>(sample >> 24),
          static_cast<uint8_t>(sample >> 16),
          static_cast<uint8_t>(sample >> 8),
          static_cast<uint8_t>(sample),
          static_cast<uint8_t>(request),
          5,
          6,
          static_cast<uint8_t>(fromTemps ? 1 : 0)};
}

class SyncAudioPrimitiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared so that the refusal test can see the error set it to 1.
    g_bTreeAssert = 0;
    // A copy, because the getter returns a reference to the live service that is replaced just
    // below.
    m_saved = GetSyncAudioService();
    SyncAudioService service;
    service.trySyncAudio = &SyncRequestLog::Try;
    service.getErrorCode = &SyncRequestLog::Error;
    SetSyncAudioService(service);
    SyncRequestLog::requests.clear();
    SyncRequestLog::answer = 1;
    SyncRequestLog::pairOut = 0;
    SyncRequestLog::errorCode = 0;
    StackElem templ;
    templ.SetTreeWord(4096);
    // Run executes on the current stack element, so one must exist first.
    ASSERT_NE(m_me.GetStack().Push(templ, 2, 2, nullptr, 0), nullptr);
    m_me.SetTemp(3, 9);   // the pair operand
    m_me.SetTemp(4, 77);  // the owner operand
  }
  void TearDown() override {
    m_me.GetStack().Reset();
    SetSyncAudioService(m_saved);
  }
  int Run(const std::array<uint8_t, 8>& operands) {
    // Keeps an error from an earlier run out of the checks that follow.
    m_me.ClearError();
    return m_me.TryElement(m_me.GetCurElem(), 21, operands.data());
  }

  SyncAudioService m_saved;
  cXObject m_me;
};

// Each row gives a request, the fake's answer and the value expected in temp 3 afterwards.
TEST_F(SyncAudioPrimitiveTest, OnlyAReservationThatSucceedsWritesThePairBack) {
  const struct {
    int8_t request;
    int answer;
    short tempAfter;
  } cases[] = {
      {0, 1, 4},             // reserved: pair 4 comes back into temp 3
      {0, 0, 9},             // not reserved: temp 3 unchanged
      {3, 1, 9},             // a play passes the pair in and leaves it
      {5, 1, 9}, {2, 0, 9},  // not yet: the tree takes the false branch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.request));
    // The first row leaves 4 in temp 3, so the starting 9 is restored each time.
    m_me.SetTemp(3, 9);
    SyncRequestLog::requests.clear();
    SyncRequestLog::answer = c.answer;
    // Differs from the 9 passed in, so a write-back shows.
    SyncRequestLog::pairOut = 4;
    EXPECT_EQ(Run(SyncOperands(0x01020304, c.request, false)), c.answer);
    EXPECT_EQ(m_me.GetTemp(3), c.tempAfter);
    ASSERT_EQ(SyncRequestLog::requests.size(), 1u);
    EXPECT_EQ(SyncRequestLog::requests[0].operation, c.request);
    EXPECT_EQ(SyncRequestLog::requests[0].sample, 0x01020304);
    EXPECT_EQ(SyncRequestLog::requests[0].owner, 77);
    EXPECT_EQ(SyncRequestLog::requests[0].channel, 9);
    EXPECT_EQ(m_me.GetError(), 0);
  }
}

// The operand bytes hold 0x11111111, which must be ignored. Both halves have their top bit set, so
// a sign extension while joining them would show.
TEST_F(SyncAudioPrimitiveTest, TheSampleComesFromTempsZeroAndOneWhenFlagged) {
  m_me.SetTemp(0, static_cast<short>(0xBEEF));
  m_me.SetTemp(1, static_cast<short>(0x8001));
  EXPECT_EQ(Run(SyncOperands(0x11111111, 1, true)), 1);
  ASSERT_EQ(SyncRequestLog::requests.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(SyncRequestLog::requests[0].sample), 0xBEEF8001u);
}

// The fake's -1 must become kTreeError with code 105 raised on the object, and the pair in temp 3
// must stay 9.
TEST_F(SyncAudioPrimitiveTest, ARefusalRaisesThePlayersErrorCode) {
  SyncRequestLog::answer = -1;
  SyncRequestLog::errorCode = 105;
  EXPECT_EQ(Run(SyncOperands(5, 3, false)), kTreeError);
  EXPECT_EQ(m_me.GetError(), 105);
  EXPECT_EQ(g_bTreeAssert, 1);
  EXPECT_EQ(m_me.GetTemp(3), 9);
}

TEST_F(SyncAudioPrimitiveTest, WithoutTheSoundSideTheOpcodeIsUnknown) {
  // An empty service has two null pointers, the same state as before the sound side installs its
  // own.
  SetSyncAudioService(SyncAudioService());
  EXPECT_EQ(Run(SyncOperands(5, 0, false)), kTreeError);
  EXPECT_EQ(m_me.GetError(), cXObject::kErrUnknownPrimitive);
}

}  // namespace
