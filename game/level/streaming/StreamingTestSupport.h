// Test helpers for the streaming tests: a streamable that records its steps and can be made to
// wait for memory, take pass time or sleep on the worker; an instance that only keeps its alpha;
// a pass clock the tests move by hand; a virtual-time run with the background worker started.
// Used only by the *_test.cpp files of this folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/EBound3.h"
#include "base/thread/ESleep.h"
#include "engine/core/BackgroundImpl.h"
#include "engine/core/EngineTestSupport.h"
#include "game/level/EInstance.h"
#include "game/level/streaming/Streamable.h"
#include "game/level/streaming/StreamerMgr.h"

namespace streamtest {

constexpr uint32_t kLoad = Streamable::kStreamOpLoad | Streamable::kStreamOpFade;
constexpr uint32_t kUnload = Streamable::kStreamOpUnload | Streamable::kStreamOpFade;

// Seconds of the current load pass; streamables with a cost move it as they load.
inline double s_now = 0.0;
inline double FakeClock() { return s_now; }

class FakeInstance : public EBaseInstance {
 public:
  explicit FakeInstance(float alpha = 1.0f) { SetInstAlpha(alpha); }
  void DrawShadow(ELevelDrawData&) override {}
  int VisibilityTest(E3DWindow&) override { return 0; }
  const EBound3& GetBounds() const override { return m_bounds; }

 private:
  EBound3 m_bounds;
};

class FakeStreamable : public Streamable {
 public:
  FakeStreamable(int key, int priority, uint32_t operation = kStreamOpLoad | kStreamOpFade)
      : Streamable(kStreamableObject, operation), m_key(key), m_priority(priority) {}

  bool IsLoadingReady() const override { return ready; }
  void DoLoad() override {
    ++loads;
    loadedAt = s_now;
    s_now += cost;
    if (sleepMs != 0) ESleep().Sleep(sleepMs);
    if (made != nullptr) instance = made;
  }
  void DoUnLoad() override {
    ++unloads;
    s_now += cost;
  }
  const void* GetKey() const override { return reinterpret_cast<const void*>(intptr_t(m_key)); }
  int GetPriority() const override { return m_priority; }
  void* GetBaseObject() const override { return nullptr; }
  void SetBaseInstance(EBaseInstance* i) override { instance = i; }
  EBaseInstance* GetBaseInstance() const override { return instance; }
  void DoPreLoad() override { ++preLoads; }
  void DoPreUnload() override { ++preUnloads; }
  bool DoPostLoad(unsigned int) override { return ++postLoads > declinePosts; }
  bool DoPostUnLoad(unsigned int) override { return ++postUnloads > declinePosts; }

  bool ready = true;
  double cost = 0.0;
  unsigned int sleepMs = 0;
  int declinePosts = 0;
  EBaseInstance* made = nullptr;
  double loadedAt = -1.0;  // the pass clock when the load began
  EBaseInstance* instance = nullptr;
  int loads = 0, unloads = 0, preLoads = 0, preUnloads = 0, postLoads = 0, postUnloads = 0;

 private:
  int m_key;
  int m_priority;
};

inline std::shared_ptr<FakeStreamable> Make(int key, int priority,
                                            uint32_t op = Streamable::kStreamOpLoad |
                                                          Streamable::kStreamOpFade) {
  return std::make_shared<FakeStreamable>(key, priority, op);
}

// Runs `body` as the initial thread of a virtual-time run with the fake pass clock installed and,
// when asked, the background worker started.
inline void InRun(const std::function<void()>& body, bool worker = false) {
  const int status = enginetest::RunVirtual([&] {
    enginetest::ScopedPatch<double (*)()> clock(StreamerMgr::s_passClock, &FakeClock);
    s_now = 0.0;
    if (worker) {
      ASSERT_TRUE(_background.Init());
    }
    body();
    if (worker) _background.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace streamtest
