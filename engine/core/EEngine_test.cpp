// The engine's frame time: whole retraces measured from the frame clock, never less than 1/30 s.
#include "engine/core/EEngine.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "base/memory/HeapInfo.h"
#include "engine/core/Background.h"
#include "engine/core/EFrameAllocGroup.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/graphics/EGraphics.h"
#include "engine/ngc/EAudioSampleManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EResourceManager.h"

namespace {

// Two of these make 1/30 s, the lower bound of _dt, so at this rate the bound only shows for a
// frame of one retrace.
constexpr float kSixty = 1.0f / 60.0f;

// The frame-timing globals the cases set and RetraceUpdate writes, put back after each test.
class RetraceUpdateTest : public testing::Test {
 protected:
  // As fixture members these are built before each test body and destroyed after it, so the
  // globals are put back even when an ASSERT leaves the body early.
  enginetest::ScopedPatch<float> m_retraceTime{_retracetime};
  enginetest::ScopedPatch<int32_t> m_retraces{_d_retraces};
  enginetest::ScopedPatch<uint32_t> m_retraceCount{_retracecount};
  enginetest::ScopedPatch<float> m_dt{_dt};
  enginetest::ScopedPatch<float> m_dtLimited{_dtlim15};
};

// The measured time is rounded to the nearest whole retrace, then held within 1 to 15. At 0.02 s a
// retrace, 0.029 s is 1.45 retraces and gives 1, while 0.031 s is 1.55 and gives 2. Zero and
// negative times still count as one retrace.
TEST_F(RetraceUpdateTest, FrameTimeIsWholeRetracesAndNeverBelowAThirtiethOfASecond) {
  struct Case {
    float retraceTime;
    float elapsed;
    int retraces;
    float dt;
    float dtlim15;
  };
  // 0.0333 s at 60 Hz is 1.998 retraces, so a conversion that cut off the fraction would fail this
  // row with 1. The 0.07 s row is 4.2 retraces: _dt becomes 4/60 s, which is exactly where
  // _dtlim15 stops growing.
  const Case cases[] = {
      {kSixty, 0.0167f, 1, _frameTimeLimiter,
       _frameTimeLimiter},  // one retrace still counts 1/30 s
      {kSixty, 0.0333f, 2, 2 * kSixty, 2 * kSixty},
      {kSixty, 0.05f, 3, 3 * kSixty, 3 * kSixty},
      {kSixty, 0.07f, 4, 4 * kSixty, 0.06666667f},   // capped for _dtlim15
      {kSixty, 1.0f, 15, 15 * kSixty, 0.06666667f},  // a stall of a second: 15 retraces
      {kSixty, 0.0f, 1, _frameTimeLimiter, _frameTimeLimiter},
      {kSixty, -0.5f, 1, _frameTimeLimiter, _frameTimeLimiter},
      {0.02f, 0.02f, 1, _frameTimeLimiter, _frameTimeLimiter},  // 50 Hz: one retrace is 0.02 s
      {0.02f, 0.04f, 2, 0.04f, 0.04f},
      {0.02f, 0.029f, 1, _frameTimeLimiter, _frameTimeLimiter},
      {0.02f, 0.031f, 2, 0.04f, 0.04f},
  };
  for (const Case& c : cases) {
    // The retrace time has to be in place before the call, since the same elapsed time gives a
    // different count at each rate.
    _retracetime = c.retraceTime;
    // _retracecount is a running sum carried from row to row, so only its growth is compared. The
    // unsigned difference stays right even if the counter wraps.
    const uint32_t countBefore = _retracecount;
    _pEngine->RetraceUpdate(c.elapsed);
    EXPECT_EQ(_d_retraces, c.retraces) << c.elapsed;
    EXPECT_EQ(_retracecount - countBefore, uint32_t(c.retraces)) << c.elapsed;
    EXPECT_FLOAT_EQ(_dt, c.dt) << c.elapsed;
    EXPECT_FLOAT_EQ(_dtlim15, c.dtlim15) << c.elapsed;
  }
}

// Sweeps both rates in steps of a millisecond up to 2 s, which is 120 retraces at 60 Hz and 100 at
// 50 Hz, so the range runs well past the cap of 15.
TEST_F(RetraceUpdateTest, NoMeasuredTimeGivesAFrameTimeBelowTheLimit) {
  for (float retraceTime : {kSixty, 0.02f}) {
    _retracetime = retraceTime;
    for (int ms = 0; ms <= 2000; ++ms) {
      _pEngine->RetraceUpdate(float(ms) / 1000.0f);
      // ASSERT rather than EXPECT: the first bad value ends the test instead of reporting up to
      // 2001 steps for each rate.
      ASSERT_GE(_dt, _frameTimeLimiter) << ms;
      ASSERT_LE(_dtlim15, 0.06666667f) << ms;
      ASSERT_GE(_d_retraces, 1);
      ASSERT_LE(_d_retraces, EEngine::kMaxFrameRetraces);
    }
  }
  // The sweep compares _dt with the variable itself, so this line is what ties the bound to an
  // actual 1/30 s.
  EXPECT_FLOAT_EQ(_frameTimeLimiter, 1.0f / 30.0f);
}

// Works on the shared engine object, so CanReset holds only while no earlier test has left resets
// disallowed. The current level is null again at the end.
TEST(EEngineTest, StateAccessorsAndHeapRecords) {
  ASSERT_NE(_pEngine, nullptr);
  EEngine& engine = *_pEngine;
  EXPECT_TRUE(engine.CanReset());
  EXPECT_EQ(engine.GetMinRetraces(), 1);

  // The test only compares these pointers and never reads through them; they just have to differ
  // from each other.
  auto* level = reinterpret_cast<ERLevel*>(&engine);  // any address stands for a level here
  auto* other = reinterpret_cast<ERLevel*>(&_dt);
  engine.SetCurrentLevel(level);
  engine.ClearCurrentLevel(other);  // not the current one: nothing changes
  EXPECT_EQ(engine.GetCurrentLevel(), level);
  engine.ClearCurrentLevel(level);
  EXPECT_EQ(engine.GetCurrentLevel(), nullptr);

  struct Case {
    void (EEngine::*get)(HeapInfo*);
    const char* name;
    uint32_t number;
  };
  // A pointer to a virtual member still dispatches on the object's real type, so these calls reach
  // an override when the engine's class has one.
  const Case cases[] = {{&EEngine::GetSystemHeapInfo, "System Heap", 31},
                        {&EEngine::GetDMARingHeapInfo, "DMA Ring", 28},
                        {&EEngine::GetTextureRingHeapInfo, "Texture Ring", 29}};
  for (const Case& c : cases) {
    HeapInfo info;
    // Filling the record with 0xAB first means a field passes only if the getter really wrote it.
    // The cast to void* keeps compilers from warning about raw writes to a class object.
    std::memset(static_cast<void*>(&info), 0xAB, sizeof info);
    (engine.*c.get)(&info);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.heapNumber, c.number);
    EXPECT_EQ(info.totalSize, 0u);  // the rest is cleared as HeapInfo::Clear does
    EXPECT_EQ(info.usedSize, 0u);
    EXPECT_EQ(info.text[0][0], '\0');
    // This expected value is not zero, so a getter that merely zeroed the record would fail here.
    EXPECT_EQ(info.displayFactors[1], 0.08f);
  }

  struct UseCase {
    void (EEngine::*get)(HeapUseInfo*);
    const char* name;
    uint32_t number;
  };
  // The use records are another type, so their getters need a member pointer type and a table of
  // their own.
  const UseCase useCases[] = {{&EEngine::GetMemoryUseSystemInfo, "System Heap", 31},
                              {&EEngine::GetDMARingMemoryUseInfo, "DMA Ring", 28},
                              {&EEngine::GetTextureRingMemoryUseInfo, "Texture Ring", 29}};
  for (const UseCase& c : useCases) {
    HeapUseInfo info;
    std::memset(static_cast<void*>(&info), 0xAB, sizeof info);
    (engine.*c.get)(&info);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.heapNumber, c.number);
  }
  // There is no result to check: the test passes when the call returns without touching a record.
  engine.GetMemoryUseSystemInfo(nullptr);  // no record: nothing to fill
}

// Follows one allocation through two updates. Block a is made in group `first`, survives the first
// Update because that empties the other group, and is gone after the second, which comes back to
// `first`.
TEST(EFrameAllocGroupTest, MemoryLivesForItsFrameAndTheNext) {
  EFrameAllocGroup frag;
  // The starting index is read rather than assumed, and later checks are relative to it.
  const int first = frag.GetCurrentIndex();
  void* a = frag.Alloc(64, 16);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  // The pattern is read back after the first Update, at the last of the 64 bytes, to show that the
  // block was left alone.
  std::memset(a, 0x5A, 64);
  EXPECT_FALSE(frag.GetGroup(first).IsEmpty());

  frag.Update();  // the next frame: a is still valid
  EXPECT_NE(frag.GetCurrentIndex(), first);
  EXPECT_FALSE(frag.GetGroup(first).IsEmpty());
  EXPECT_EQ(static_cast<unsigned char*>(a)[63], 0x5A);
  // This lands in the second group, which is why that group is expected to be non-empty after the
  // next Update.
  void* b = frag.Alloc(5000, 8);  // larger than a block: a block of its own
  ASSERT_NE(b, nullptr);

  // From here on a points to freed memory and must not be read.
  frag.Update();  // two frames on: a's group is emptied and current again
  EXPECT_EQ(frag.GetCurrentIndex(), first);
  EXPECT_TRUE(frag.GetGroup(first).IsEmpty());
  // XOR with 1 turns index 0 into 1 and 1 into 0, so this is the group holding b, now one frame
  // old.
  EXPECT_FALSE(frag.GetGroup(first ^ 1).IsEmpty());

  // Shutdown empties both groups whichever is current, so b is freed here without waiting for its
  // turn.
  frag.ManagedShutdown();
  EXPECT_TRUE(frag.GetGroup(0).IsEmpty());
  EXPECT_TRUE(frag.GetGroup(1).IsEmpty());
}

// A loader that serves nothing and notes the type of every manager that registers or leaves, which
// shows the order in which the engine starts and stops its managers.
class ManagerOrderLoader : public EResourceLoader {
 public:
  std::vector<std::string> m_added;
  std::vector<std::string> m_removed;
  bool Init() override { return true; }
  void Shutdown() override {}
  void TerminateThread() override {}
  bool IsCallingThread() override { return false; }
  void Update() override {}
  void FlushCommandQueue() override {}
  const uint8_t* AddManager(EResourceManager* manager) override {
    // The name is stored as a string of the list's own, so the lists can be compared after the
    // managers have been stopped.
    m_added.emplace_back(manager->GetTypeName());
    return nullptr;
  }
  void RemoveManager(EResourceManager* manager) override {
    m_removed.emplace_back(manager->GetTypeName());
  }
  EResource* Load(EResourceManager*, unsigned int, EFile*, unsigned int, unsigned int,
                  bool) override {
    return nullptr;
  }
  bool CollapseDelRef(EResourceManager*, unsigned int) override { return false; }
  void Unload(EResourceManager*, unsigned int) override {}
  bool IsInQueue(EResourceManager*, unsigned int) override { return false; }
  uint32_t ReadData(EFile*, void*, unsigned int, unsigned int, bool, EResLoadCmdResult*) override {
    return 0;
  }
  uint32_t ReadData(EResourceManager*, void*, unsigned int, unsigned int, bool,
                    EResLoadCmdResult*) override {
    return 0;
  }
  uint32_t WriteData(EFile*, void*, unsigned int, unsigned int, bool, EResLoadCmdResult*) override {
    return 0;
  }
  void GetQueueStats(int& waiting, int& peak, int& totalSent, int& capacity) override {
    // The outputs are references, so all four are set here and a caller never reads an
    // uninitialised count.
    waiting = peak = totalSent = capacity = 0;
  }
  int GetQueuedCommandCount() override { return 0; }
  bool IsBusy() override { return false; }
  EResourceManager* FindResourceManager(const char*) override { return nullptr; }
  void OpenFiles() override {}
  void CloseArchiveFile(EResourceManager*) override {}
  void AddRefDelRefAllResources() override {}
  bool FreeUnreferencedResources() override { return false; }
  bool FreeOverFlowUnreferencedResources() override { return false; }
  bool FreeUnreferencedResources(const char*) override { return false; }
  int GetUnreferencedResourceCount() override { return 0; }
  int GetUnreferencedResourceCount(const char*) override { return 0; }
  void EnableReloads(bool) override {}
  void PauseLoads() override {}
  void UnPauseLoads() override {}
  bool AreLoadsPaused() override { return false; }
};

TEST(EEngineTest, ResourceManagersStartAndStopInTheEngineOrder) {
  ManagerOrderLoader loader;
  // Both results start at failing values, so the checks below cannot pass if the lambda never
  // runs.
  int status = -1;
  bool initialised = false;
  {
    // The patches last only for this block and are undone in reverse order at its end. The loader
    // is declared outside it, so it outlives the time _pResLoader points to it.
    const enginetest::ScopedPatch<EResourceLoader*> resLoader(_pResLoader, &loader);
    // The threads and the graphics are not part of this order.
    const enginetest::ScopedPatch<Background*> background(_pBackground, nullptr);
    const enginetest::ScopedPatch<EGraphics*> graphics(_pGfx, nullptr);
    const enginetest::ScopedPatch<EAudioSampleManager*> samples(_pAudiosampleman, nullptr);
    status = enginetest::RunVirtual([&] {
      initialised = _pEngine->InitResourceManagers();
      // Shutdown runs only after a successful start; otherwise m_removed stays empty and the last
      // comparison fails too.
      if (initialised) _pEngine->ShutdownResourceManagers();
    });
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(initialised);

  // The stop order further down is a list of its own, not this one reversed: shaders start first
  // but stop eleventh, and flashes start eighth but stop first. A new manager therefore needs a
  // place chosen in each list.
  const std::vector<std::string> started = {"shaders",
                                            "textures",
                                            "animations",
                                            "models",
                                            "characters",
                                            "datasets",
                                            "quickdatas",
                                            "flashes",
                                            "effectsAttachments",
                                            "effectsEmitters",
                                            "effectsSequencers",
                                            "fonts",
                                            "quelttreesets",
                                            "audiostreams",
                                            "movies",
                                            "binaries",
                                            "socialanimationsets",
                                            "ambientscores",
                                            "soundtrackdatas",
                                            "soundevents",
                                            "notetracks"};
  // Comparing whole vectors checks length as well as order, so a missing, extra or repeated
  // registration fails: 21 names here, 20 on the way out.
  EXPECT_EQ(loader.m_added, started);
  // The behaviour-tree-set manager stays registered: it is not among those stopped.
  const std::vector<std::string> stopped = {"flashes",         "datasets",
                                            "audiostreams",    "quickdatas",
                                            "binaries",        "movies",
                                            "animations",      "characters",
                                            "models",          "fonts",
                                            "shaders",         "textures",
                                            "ambientscores",   "socialanimationsets",
                                            "soundtrackdatas", "soundevents",
                                            "notetracks",      "effectsAttachments",
                                            "effectsEmitters", "effectsSequencers"};
  EXPECT_EQ(loader.m_removed, stopped);
}

}  // namespace
