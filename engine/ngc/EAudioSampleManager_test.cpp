#include "engine/ngc/EAudioSampleManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/memory/QvHeap.h"
#include "engine/resource/EResource.h"

namespace {

// A sample manager that builds nothing: only its memory and cache are looked at.
class EmptySampleManager : public EAudioSampleManager {
 public:
  EResource* AllocateAndLoadResource(EFile*, unsigned int, unsigned int) override {
    return nullptr;
  }
};

// On the host's heap, so that this test leaves the named heaps unbuilt for the tests that lay them
// out.
class CachedSample : public EResource {
 public:
  static void* operator new(std::size_t size) { return std::malloc(size); }
  static void operator delete(void* p) { std::free(p); }
  static inline int s_deleted = 0;
  ~CachedSample() override { ++s_deleted; }
};

TEST(EAudioSampleManagerTest, PublishesItselfAndFreesUpTo25CachedSamples) {
  // The console's manager is published at start-up; a second one takes its place while it lives.
  EAudioSampleManager* const console = _pAudiosampleman;
  {
    EmptySampleManager manager;
    EXPECT_EQ(_pAudiosampleman, &manager);
    EXPECT_EQ(manager.GetHeap(), AudioHeap());
    EXPECT_EQ(manager.MakeSpace(), 0u);
    CachedSample::s_deleted = 0;
    for (int i = 0; i < 30; ++i) manager.GetFreeResources().AddItem(new CachedSample);
    EXPECT_EQ(manager.MakeSpace(), 25u);  // each sample's size (0) plus one
    EXPECT_EQ(CachedSample::s_deleted, 25);
    EXPECT_EQ(manager.GetUnreferencedResourceCount(), 5);
    // Through the base, as the id map asks, the usual 3.
    EXPECT_EQ(static_cast<EResourceManager&>(manager).MakeSpace(), 3u);
    manager.FreeUnreferencedResources();
    EXPECT_EQ(CachedSample::s_deleted, 30);
  }
  EXPECT_EQ(_pAudiosampleman, nullptr);
  _pAudiosampleman = console;
}

}  // namespace
