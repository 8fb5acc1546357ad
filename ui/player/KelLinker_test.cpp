#include "ui/player/KelLinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

// A host that completes loads at once from assembled movies and counts the requests.
struct LinkerTestHost {
  static inline std::map<std::string, KelMovieOutput>* s_movies = nullptr;
  static inline std::vector<std::string> s_requests;
};

void LinkerTestLoad(const char* name, const KelSharedPtr<KelFile>& file) {
  LinkerTestHost::s_requests.push_back(name);
  auto it = LinkerTestHost::s_movies->find(name);
  if (it == LinkerTestHost::s_movies->end()) return;
  KelMovieOutput& movie = it->second;
  KelCompleteAnimationAsyncLoad(file, movie.image.data(), uint32_t(movie.image.size()),
                                movie.constants.data(), uint32_t(movie.constants.size()), nullptr);
}

class KelLinkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LinkerTestHost::s_movies = &m_movies;
    LinkerTestHost::s_requests.clear();
    gKelFuncs.loadAnimation = LinkerTestLoad;
    Add("tuk_stage", R"(
movie period:10
sprite 1
  frame
end
timeline
  frame
    place depth:1 char:1 name:"left"
    place depth:2 char:1 name:"right"
end
)");
    Add("tuk_part", R"(
movie period:10
shape 1 bounds:0,0,2,2
timeline
  frame
    place depth:5 char:1 name:"bit"
end
)");
    KelLoadAnimation("tuk_stage", "_level0");
    KelUpdate(0, -1);
    m_level = Stage()->GetDisplayList()->getState()->findInst(0, nullptr);
    ASSERT_NE(m_level, nullptr);
  }
  void TearDown() override { LinkerTestHost::s_movies = nullptr; }

  void Add(const std::string& name, const std::string& source) {
    m_movies[name] = KelAssembleMovie(source);
    ASSERT_EQ(m_movies[name].error, "") << name;
  }
  KelAnimationTarget* Stage() { return GetTarget()->GetAnimationTarget(); }
  KelLinker* Linker() { return GetTarget()->GetLinker(); }
  KelCIH* Child(int depth) {
    return m_level->GetSpriteInstBase()->GetDisplayList().getState()->findInst(depth, nullptr);
  }

  std::map<std::string, KelMovieOutput> m_movies;
  KelTestHost m_host{KelTestHost::kPlayer};
  KelCIH* m_level = nullptr;
};

TEST_F(KelLinkerTest, OneMovieInTwoClipsIsLoadedOnceAndAttachedTwice) {
  KelCIH* left = Child(1);
  KelCIH* right = Child(2);
  ASSERT_TRUE(left && right);
  Linker()->Load(QvStringC("tuk_part"), left);
  Linker()->Load(QvStringC("tuk_part"), right);
  EXPECT_EQ(left->GetCIHState(), KelCIH::kWaiting);
  Linker()->Update();
  ASSERT_TRUE(left->IsAnimationInst());
  ASSERT_TRUE(right->IsAnimationInst());
  EXPECT_NE(left->GetCharacterInst(), right->GetCharacterInst());
  EXPECT_EQ(left->GetAnimationInst()->GetFile(), right->GetAnimationInst()->GetFile());
  EXPECT_EQ(left->GetCIHState(), KelCIH::kNormal);
  EXPECT_EQ(left->GetDepth(), 1);
  EXPECT_NE(left->GetFirstChild(), nullptr);  // its first frame ran at once
  EXPECT_EQ(
      std::count(LinkerTestHost::s_requests.begin(), LinkerTestHost::s_requests.end(), "tuk_part"),
      1);

  // A movie already ready attaches on the next update without asking the host.
  const size_t requests = LinkerTestHost::s_requests.size();
  KelLoadAnimation("tuk_part.swf", "_level3");
  Linker()->Update();
  KelCIH* level3 = Stage()->GetDisplayList()->getState()->findInst(3, nullptr);
  ASSERT_NE(level3, nullptr);
  EXPECT_TRUE(level3->IsAnimationInst());
  EXPECT_EQ(LinkerTestHost::s_requests.size(), requests);
}

TEST_F(KelLinkerTest, UnloadingEmptiesTheClipAndLoadingALevelWithNothingWaits) {
  KelCIH* left = Child(1);
  Linker()->Load(QvStringC("tuk_part"), left);
  Linker()->Update();
  ASSERT_TRUE(left->IsAnimationInst());
  KelSharedPtr<KelFile> file(left->GetAnimationInst()->GetFile());
  Linker()->Load(QvStringC(""), left);
  EXPECT_EQ(file->GetState(), KelFile::kUnloadMarker);
  Linker()->Update();
  EXPECT_EQ(Child(1), left);
  EXPECT_TRUE(left->IsLevelInst());
  EXPECT_EQ(left->GetDepth(), 1);
  EXPECT_TRUE(Linker()->GetEntries().Empty() ||
              (*Linker()->GetEntries().Begin())->GetTarget() != left);

  // A clip removed while it waits for a movie no longer waits.
  KelCIH* right = Child(2);
  Linker()->Load(QvStringC("tuk_part"), right);
  EXPECT_FALSE(Linker()->findThingy(right) == Linker()->GetEntries().End());
  m_level->GetSpriteInstBase()->GetDisplayList().removeObject(right);
  EXPECT_TRUE(Linker()->findThingy(right) == Linker()->GetEntries().End());

  // "" into a level only marks it waiting.
  Linker()->Load(QvStringC(""), m_level);
  EXPECT_EQ(m_level->GetCIHState(), KelCIH::kWaiting);
  EXPECT_TRUE(m_level->IsAnimationInst());
}

TEST_F(KelLinkerTest, AnUnloadedClipThatScriptStillHoldsBecomesAZombie) {
  KelCIH* left = Child(1);
  Linker()->Load(QvStringC("tuk_part"), left);
  Linker()->Update();
  KelSharedPtr<KelFile> file(left->GetAnimationInst()->GetFile());
  left->AddRef();          // the test looks at the clip after it is let go
  left->IncZombieCount();  // a function defined in the movie holds it
  Linker()->Load(QvStringC(""), left);
  Linker()->Update();
  KelCIH* fresh = Child(1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, left);
  EXPECT_EQ(fresh->GetDepth(), 1);
  EXPECT_EQ(file->GetState(), KelFile::kHeldByZombies);
  const QvStringC name("left");
  EXPECT_EQ(m_level->GetNativeHashVirtual()->Lookup(&name), fresh);  // references moved
  EXPECT_TRUE(left->getIsDefined());
  EXPECT_EQ(left->GetCIHState(), KelCIH::kReferenced);
  EXPECT_EQ(KelZombieVectorSize(), 1);
  EXPECT_EQ(left->getRefCount(), 2u);  // the zombie vector's and the test's

  // A second function holds it too; the zombie goes once the last holder lets go.
  left->IncZombieCount();
  left->DecZombieCount();
  EXPECT_EQ(KelZombieVectorSize(), 1);
  left->DecZombieCount();
  EXPECT_EQ(KelZombieVectorSize(), 0);
  EXPECT_EQ(left->GetCIHState(), KelCIH::kNormal);
  EXPECT_EQ(left->getGCRoot(), 0u);
  EXPECT_EQ(file->GetState(), KelFile::kReady);
  EXPECT_EQ(left->getRefCount(), 1u);
  left->Release();
}

// A movie whose first frame stores one of its functions in a variable of level 0: unloaded, it
// lives on as a zombie that still runs the function, through collections and updates, until the
// variable lets the function go. A reference to the clip alone holds no movie.
TEST_F(KelLinkerTest, AMovieWhoseFunctionAnotherLevelHoldsStaysAZombieUntilItIsLetGo) {
  Add("tuk_keeper", R"(
movie period:10
shape 1 bounds:0,0,2,2
timeline
  frame
    place depth:5 char:1 name:"bit"
    action
      Push str:"_level0.held"
      DefineFunction ""
        Push str:"kept"
        Return
      EndFunction
      SetVariable
    end
end
)");
  KelLoadAnimation("tuk_keeper", "_level1");
  Linker()->Update();
  KelCIH* level1 = Stage()->GetDisplayList()->getState()->findInst(1, nullptr);
  ASSERT_NE(level1, nullptr);
  ASSERT_TRUE(level1->IsAnimationInst());
  KelSharedPtr<KelFile> file(level1->GetAnimationInst()->GetFile());
  const QvStringC held("held");
  KelValue* function = m_level->GetNativeHashVirtual()->Lookup(&held);
  ASSERT_TRUE(function && function->isScriptFunction());
  EXPECT_EQ(static_cast<KelScriptFunction*>(function)->GetRootAnimation(), level1);
  EXPECT_EQ(level1->GetZombieCount(), 1);
  EXPECT_EQ(m_level->GetZombieCount(), 0);

  level1->AddRef();  // the test looks at the movie after it is let go
  KelLoadAnimation("", "_level1");
  Linker()->Update();
  EXPECT_EQ(level1->GetCIHState(), KelCIH::kReferenced);
  EXPECT_EQ(KelZombieVectorSize(), 1);
  EXPECT_EQ(file->GetState(), KelFile::kHeldByZombies);
  KelCIH* fresh = Stage()->GetDisplayList()->getState()->findInst(1, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, level1);
  EXPECT_TRUE(fresh->IsLevelInst());
  // The function keeps its movie; it still runs.
  EXPECT_EQ(static_cast<KelScriptFunction*>(function)->GetOwner(), level1);
  EXPECT_EQ(static_cast<KelScriptFunction*>(function)->GetRootAnimation(), level1);
  gKelActionInterpreter.callFunction(m_level, function, 0);
  QvStringC result;
  gKelActionInterpreter.stackAt(0)->toString(result);
  gKelActionInterpreter.stackPop(1);
  EXPECT_EQ(result, QvStringC("kept"));

  KelGC::CleanUnreachable();
  for (int i = 0; i < 3; ++i) KelUpdate(10, -1);
  EXPECT_EQ(level1->GetCIHState(), KelCIH::kReferenced);
  EXPECT_EQ(KelZombieVectorSize(), 1);

  // The test keeps looking at the movie through a member, which the collector sees (a count of
  // its own would not keep the movie from the collection the zombie update asks for).
  const QvStringC keep("keep");
  m_level->GetNativeHashVirtual()->Set(&keep, level1);
  // Clearing the variable lets the function go, and the zombie with it.
  m_level->GetNativeHashVirtual()->Unset(&held);
  KelUpdate(10, -1);
  EXPECT_EQ(KelZombieVectorSize(), 0);
  EXPECT_EQ(level1->GetCIHState(), KelCIH::kNormal);
  EXPECT_EQ(level1->getGCRoot(), 0u);
  EXPECT_EQ(file->GetState(), KelFile::kReady);
  KelGC::CleanUnreachable();
  m_level->GetNativeHashVirtual()->Unset(&keep);
  EXPECT_EQ(level1->getRefCount(), 1u);  // the test's
  level1->Release();

  // A movie held only through a reference to its clip, or by functions only it holds, is
  // emptied in place.
  Add("tuk_self", R"(
movie period:10
timeline
  frame
    action
      DefineFunction "own"
      EndFunction
    end
end
)");
  for (const char* movie : {"tuk_part", "tuk_self"}) {
    KelLoadAnimation(movie, "_level1");
    Linker()->Update();
    ASSERT_TRUE(fresh->IsAnimationInst()) << movie;
    EXPECT_EQ(fresh->GetZombieCount(), std::string(movie) == "tuk_self" ? 1 : 0) << movie;
    fresh->AddRef();
    KelLoadAnimation("", "_level1");
    Linker()->Update();
    EXPECT_EQ(Stage()->GetDisplayList()->getState()->findInst(1, nullptr), fresh) << movie;
    EXPECT_EQ(fresh->GetCIHState(), KelCIH::kNormal) << movie;
    EXPECT_TRUE(fresh->IsLevelInst()) << movie;
    EXPECT_EQ(fresh->GetZombieCount(), 0) << movie;
    EXPECT_EQ(KelZombieVectorSize(), 0) << movie;
    fresh->Release();
  }
}

TEST_F(KelLinkerTest, AHeldClipGivenAnotherMovieStaysAndMakesNoZombie) {
  KelCIH* left = Child(1);
  Linker()->Load(QvStringC("tuk_part"), left);
  Linker()->Update();
  KelSharedPtr<KelFile> part(left->GetAnimationInst()->GetFile());
  left->AddRef();
  Linker()->Load(QvStringC("tuk_stage"), left);
  Linker()->Update();
  EXPECT_EQ(Child(1), left);
  ASSERT_TRUE(left->IsAnimationInst());
  EXPECT_EQ(left->GetAnimationInst()->GetFile()->GetName(), QvStringC("tuk_stage"));
  EXPECT_EQ(left->GetCIHState(), KelCIH::kNormal);
  EXPECT_EQ(KelZombieVectorSize(), 0);
  EXPECT_NE(part->GetState(), KelFile::kHeldByZombies);
  left->Release();
}

TEST_F(KelLinkerTest, WithoutRoomForZombiesAnUnloadedHeldMovieIsCleared) {
  // Level 0's movie and a movie the vector has no room for are not kept.
  KelCIH* left = Child(1);
  KelCIH* right = Child(2);
  Linker()->Load(QvStringC("tuk_part"), left);
  Linker()->Load(QvStringC("tuk_part"), right);
  Linker()->Update();
  ASSERT_TRUE(left->IsAnimationInst());
  ASSERT_TRUE(right->IsAnimationInst());
  left->AddRef();
  right->AddRef();
  left->IncZombieCount();  // functions of the movies hold them
  right->IncZombieCount();
  std::vector<KelCIH*> fillers;
  for (int i = KelZombieVectorSize(); i < gKelInitParms.words[KelInitParmsT::kZombieVector]; ++i) {
    fillers.push_back(new KelCIH(nullptr, nullptr));
    fillers.back()->AddRef();
    fillers.back()->SetCIHState(KelCIH::kReferenced);
    ASSERT_TRUE(KelAddZombie(fillers.back()));
  }
  EXPECT_FALSE(KelAddZombie(left)) << "full";
  Linker()->Load(QvStringC(""), left);
  Linker()->Update();
  EXPECT_EQ(left->GetCIHState(), KelCIH::kCleared);  // and given an empty level
  EXPECT_EQ(Child(1), left);                         // stays in the list: nothing was converted
  EXPECT_FALSE(left->IsAnimationInst());

  m_level->AddRef();
  m_level->IncZombieCount();
  m_level->SetCIHState(KelCIH::kNormal);
  m_level->ClearCIH(false);
  EXPECT_EQ(m_level->GetCIHState(), KelCIH::kNormal) << "level 0's movie";
  m_level->DecZombieCount();
  m_level->Release();

  KelUpdateZombieVector(true);
  EXPECT_EQ(KelZombieVectorSize(), 0);
  for (KelCIH* filler : fillers) filler->Release();
  left->Release();
  right->Release();
}

}  // namespace
