/*
 * Tests the host's movie loads against a bundle source that assembles small movies in memory and
 * lets each one arrive when the test says so. A request goes through the player's own loader,
 * which calls the host's load function; the test then polls for completion and looks at the file's
 * state, the entries read and the reference counts. The movie records, the queue and the bundle
 * source are globals, so the fixture resets them around each test.
 */
#include "ui/host/KelAuxAsyncLoad.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

// Bundles made of assembled movies, arriving when the test says so.
class AsyncLoadTestBundles : public KelAuxMovieBundles {
 public:
  // The count of references lets a test see whether the host gave back each one it took. The log
  // is shared by all bundles, so it also shows the order between them.
  struct Bundle : KelAuxMovieBundle {
    std::map<std::string, std::vector<uint8_t>> entries;
    bool arrived = false;
    int refs = 0;
    std::vector<std::string>* log = nullptr;
    bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
      // Logged before the lookup, so an entry the bundle lacks appears too. That is how the ".geo"
      // names get into the log although Add stores none.
      log->push_back(entry);
      auto it = entries.find(entry);
      if (it == entries.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }
  };

  // The bundle does not count as arrived yet. Add must come before the host reads a bundle,
  // because it sets the log pointer that GetDataSection uses.
  void Add(const std::string& base, bool withConstants = true,
           const std::string& source = "timeline\nframe\nend\n") {
    const KelMovieOutput movie = KelAssembleMovie(source);
    EXPECT_EQ(movie.error, "") << base;
    Bundle& bundle = m_bundles[base];
    bundle.entries[base + ".kel"] = movie.image;
    if (withConstants) bundle.entries[base + ".const"] = movie.constants;
    bundle.log = &m_log;
  }
  void Arrive(const std::string& base) { m_bundles[base].arrived = true; }
  void AddRefAsync(const char* base) override { m_requested.push_back(base); }
  KelAuxMovieBundle* GetRef(const char* base) override {
    ++m_polls;
    // Sends the ready signal from inside the chosen poll, and so in the middle of a ready wait's
    // pass. Zero switches this off.
    if (m_readyAfterPolls && m_polls == m_readyAfterPolls) KelAuxMovieSignalledReady(m_readyName);
    auto it = m_bundles.find(base);
    if (it == m_bundles.end() || !it->second.arrived) return nullptr;
    ++it->second.refs;
    return &it->second;
  }
  void DelRef(KelAuxMovieBundle* bundle) override { --static_cast<Bundle*>(bundle)->refs; }

  std::map<std::string, Bundle> m_bundles;
  std::vector<std::string> m_requested, m_log;
  int m_polls = 0, m_readyAfterPolls = 0;
  const char* m_readyName = nullptr;
};

// The constant blocks live in the bundles' vectors, so the player's hook for freeing a table has
// nothing to do here.
void AsyncLoadTestNoFree(void*) {}
void AsyncLoadTestTrace(const char*, ...) {}

class KelAuxAsyncLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gKelFuncs.loadAnimation = KelAuxPCZemGL_LoadAnimation;
    gKelFuncs.freeAnimation = KelAuxPCZemGL_FreeAnimation;
    gKelFuncs.freeConstantTable = AsyncLoadTestNoFree;
    gKelFuncs.trace = AsyncLoadTestTrace;
    KelAuxResetAsyncLoads();
    KelAuxSetMovieBundles(&m_bundles);
  }
  void TearDown() override {
    // The files go first, while the host's functions and the bundle source are still in place to
    // take the movies back. The reset follows for the same reason, and only then is the source
    // removed.
    m_files.clear();
    KelAuxResetAsyncLoads();
    KelAuxSetMovieBundles(nullptr);
  }
  // The player asks for a movie: its loader's update calls the host's load.
  KelFile* Request(const char* name) {
    // The kept reference holds the file alive, so the plain pointer returned below is good until
    // m_files is cleared.
    m_files.push_back(GetTarget()->GetLoader()->Load(QvStringC(name)));
    GetTarget()->GetLoader()->Update();
    return m_files.back().Get();
  }

  // Declared first and so destroyed last, after the files and the player host that may still refer
  // to its data.
  AsyncLoadTestBundles m_bundles;
  KelTestHost m_host{KelTestHost::kPlayer};
  std::vector<KelSharedPtr<KelFile>> m_files;
};

TEST_F(KelAuxAsyncLoadTest, RequestsCompleteInRequestOrderOnceTheHeadHasArrived) {
  m_bundles.Add("tuk_menu");
  m_bundles.Add("tuk_hud");
  KelFile* menu = Request("tuk_menu");
  KelFile* hud = Request("tuk_hud");
  EXPECT_FALSE(GetKelAuxAsyncFlashLoadQueueEmpty());
  m_bundles.Arrive("tuk_hud");
  KelAuxCheckFlashLoadingForBeingDone();
  EXPECT_EQ(hud->GetState(), KelFile::kLoading);  // waits behind the head
  // The second bundle is not even opened while the first is missing, although it has arrived.
  EXPECT_TRUE(m_bundles.m_log.empty());
  m_bundles.Arrive("tuk_menu");
  KelAuxCheckFlashLoadingForBeingDone();
  // One check completes both requests, and each bundle is read in full before the next. No ".geo"
  // entry exists, yet both files resolve, so a movie may come without geometry.
  EXPECT_EQ(m_bundles.m_log,
            (std::vector<std::string>{"tuk_menu.kel", "tuk_menu.const", "tuk_menu.geo",
                                      "tuk_hud.kel", "tuk_hud.const", "tuk_hud.geo"}));
  EXPECT_EQ(menu->GetState(), KelFile::kResolved);
  EXPECT_EQ(hud->GetState(), KelFile::kResolved);
  EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
  EXPECT_EQ(static_cast<KelAuxLayerInfo*>(menu->GetUserData())->inUse, 1);

  // The player frees a movie through slot 9 when its file goes: the bundle is let go.
  m_files.clear();
  EXPECT_EQ(m_bundles.m_bundles["tuk_menu"].refs, 0);
  EXPECT_EQ(m_bundles.m_bundles["tuk_hud"].refs, 0);
}

TEST_F(KelAuxAsyncLoadTest, AFolderPartIsNotPartOfTheBundleName) {
  m_bundles.Add("tuk_root");
  m_bundles.Arrive("tuk_root");
  // Both kinds of separator occur in one name; the part after the last of them is what the bundle
  // source is asked for.
  KelFile* root = Request("data/flash\\tuk_root");
  EXPECT_EQ(m_bundles.m_requested, std::vector<std::string>{"tuk_root"});
  KelAuxCheckFlashLoadingForBeingDone();
  EXPECT_EQ(root->GetState(), KelFile::kResolved);
}

TEST_F(KelAuxAsyncLoadTest, TheRootMovieIsToldTheBaseNameOfEachCompletedLoad) {
  // The root movie defines the handler on its first frame and keeps what it was given.
  m_bundles.Add("tuk_root", true, R"(
movie period:10
sprite 1
  frame
end
timeline
  frame
    place depth:1 char:1 name:"holder"
    action
      Push str:"calls" int:0
      SetVariable
      DefineFunction "handleSWFLoadComplete" name
        Push str:"loaded"
        PushStringGetVar "name"
        SetVariable
        Push str:"calls"
        PushStringGetVar "calls"
        Push int:1
        Add2
        SetVariable
      EndFunction
    end
end
)");
  m_bundles.Arrive("tuk_root");
  KelLoadAnimation("tuk_root", "_level0");
  KelUpdate(0, -1);                       // the linker asks the host
  KelAuxCheckFlashLoadingForBeingDone();  // no handler yet: nothing is called
  KelUpdate(10, -1);                      // the movie is attached and its frame runs
  KelCIH* root = KelLevelClip(0);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(root->IsAnimationInst());
  // The root's own completion came before its first frame had defined the handler, so the count is
  // still 0.
  EXPECT_EQ(KelStageMember(root, "calls"), "0");

  m_bundles.Add("tuk_hud");
  // The bundle source is asked for "tuk_hud": the host removes the folder, and the ".swf" is gone
  // before the name reaches it.
  KelLoadAnimation("menus/tuk_hud.swf", "_level0.holder");
  KelUpdate(10, -1);  // the step's linker update asks the host
  EXPECT_EQ(m_bundles.m_requested.back(), "tuk_hud");
  KelAuxCheckFlashLoadingForBeingDone();  // not arrived: no call
  EXPECT_EQ(KelStageMember(root, "loaded"), "(none)");
  m_bundles.Arrive("tuk_hud");
  KelAuxCheckFlashLoadingForBeingDone();
  EXPECT_EQ(KelStageMember(root, "loaded"), "tuk_hud");
  EXPECT_EQ(KelStageMember(root, "calls"), "1");
  KelAuxCheckFlashLoadingForBeingDone();  // a completed request is told once
  EXPECT_EQ(KelStageMember(root, "calls"), "1");
  KelUpdate(10, -1);
  EXPECT_TRUE(KelStageChild(root, 1)->IsAnimationInst());
  // The host's call into the script must leave nothing behind on the interpreter's stack.
  EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
}

TEST_F(KelAuxAsyncLoadTest, WhatDoesNotFitIsRefusedAsAFailedLoad) {
  // All 60 movie records held by loads whose bundles never arrive.
  for (int i = 0; i < kKelAuxMovieRecords; ++i) Request(("tuk_wait" + std::to_string(i)).c_str());
  EXPECT_EQ(KelAuxPendingLoads(), uint32_t(kKelAuxMovieRecords));
  // The refusal happens within the request itself, so the file has failed without any poll, and
  // the number of pending loads stays at 60.
  KelFile* extra = Request("tuk_extra");
  EXPECT_EQ(extra->GetState(), KelFile::kFailed);
  EXPECT_EQ(KelAuxPendingLoads(), uint32_t(kKelAuxMovieRecords));

  // A bundle without its constant file.
  KelAuxResetAsyncLoads();
  m_bundles.Add("tuk_broken", false);
  m_bundles.Arrive("tuk_broken");
  KelFile* broken = Request("tuk_broken");
  KelAuxCheckFlashLoadingForBeingDone();
  EXPECT_EQ(broken->GetState(), KelFile::kFailed);
  EXPECT_EQ(m_bundles.m_bundles["tuk_broken"].refs, 0);
  EXPECT_EQ(gKelAuxLayerInfo[0].inUse, 0);
}

TEST_F(KelAuxAsyncLoadTest, TheQueueRefusesItsCapacityPlusOne) {
  // After 0 to 3 fill the queue and 0 is taken out, 5 goes into the freed place. Peek counts from
  // the head, so the order 1, 2, 3, 5 puts 5 at index 3.
  Queue<int, 4> queue;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.Enqueue(i));
  EXPECT_FALSE(queue.Enqueue(4));
  int head = -1;
  EXPECT_TRUE(queue.Dequeue(&head));
  EXPECT_EQ(head, 0);
  EXPECT_TRUE(queue.Enqueue(5));  // wraps
  EXPECT_EQ(queue.Peek(3), 5);
  // A null target drops the item without handing it out; the loop ends when the empty queue
  // returns false.
  while (queue.Dequeue(nullptr)) {
  }
  EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(KelAuxAsyncLoadTest, TheReadyWaitEndsWhenSignalledOrAfterItsBound) {
  Request("tuk_root");  // never arrives: every pass polls it
  // Each pass polls the head once, so the signal comes in the fifth pass, well below the limit of
  // 10.
  m_bundles.m_readyAfterPolls = 5;
  m_bundles.m_readyName = "tuk_root";
  EXPECT_TRUE(KelAuxPCZemGL_WaitOn("tuk_root"));
  EXPECT_LT(m_bundles.m_polls, 10);

  m_bundles.m_readyAfterPolls = 0;
  m_bundles.m_polls = 0;
  EXPECT_FALSE(KelAuxPCZemGL_WaitOn("tuk_root"));
  // With one poll per pass, the count equals the full number of passes.
  EXPECT_EQ(m_bundles.m_polls, kKelAuxWaitOnPasses);

  // A root movie whose load is refused cannot become ready: the wait ends there.
  KelAuxResetAsyncLoads();
  m_bundles.Add("tuk_torn", false);
  m_bundles.Arrive("tuk_torn");
  m_bundles.m_polls = 0;
  EXPECT_TRUE(KelAuxPCZemGL_LoadFile("tuk_torn"));
  // The request reaches the host during one of the first player steps, and a following poll
  // refuses it for the missing constant file, which ends the wait after a few passes.
  EXPECT_FALSE(KelAuxPCZemGL_WaitOn("tuk_torn"));
  EXPECT_EQ(m_bundles.m_requested.back(), "tuk_torn");  // from "data/flash/tuk_torn"
  EXPECT_LT(m_bundles.m_polls, 10);
}

}  // namespace
