// Test support for a headless stage: a host whose movie loads complete at once from movies the
// test assembled, readers of the clips on the stage, and a fixture that shows a movie on level 0
// and runs listings on its clips.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelPlayer.h"

struct KelStageTestMovies {
  static inline std::map<std::string, KelMovieOutput>* s_movies = nullptr;
};

// The host's load slot: completes the load from the assembled movie of that name, if any.
inline void KelStageTestLoad(const char* name, const KelSharedPtr<KelFile>& file) {
  if (!KelStageTestMovies::s_movies) return;
  auto it = KelStageTestMovies::s_movies->find(name);
  if (it == KelStageTestMovies::s_movies->end()) return;
  KelMovieOutput& movie = it->second;
  KelCompleteAnimationAsyncLoad(file, movie.image.data(), uint32_t(movie.image.size()),
                                movie.constants.data(), uint32_t(movie.constants.size()), nullptr);
}

// The instance at `depth` of a sprite-based clip's display list, or null.
inline KelCIH* KelStageChild(KelCIH* clip, int depth) {
  return clip->GetSpriteInstBase()->GetDisplayList().getState()->findInst(depth, nullptr);
}
inline int KelStageFrame(KelCIH* clip) { return clip->GetSpriteInstBase()->GetCurrentFrame(); }
// The text of a clip's member, or "(none)".
inline std::string KelStageMember(KelCIH* clip, const char* name) {
  const QvStringC key(name);
  KelValue* value = clip->GetNativeHashVirtual()->Lookup(&key);
  if (!value) return "(none)";
  QvStringC text;
  value->toString(text);
  return text.c_str();
}

// Level 0 shows a sprite "tuk" (four frames: "dot" placed on the first, removed on the third; the
// second, labelled "Walk", sets "walked") and an unnamed shape at depth 2.
inline constexpr const char* kKelStageScriptMovie = R"(
movie period:10
shape 1 bounds:0,0,4,4
sprite 2
  frame
    place depth:1 char:1 name:"dot"
  frame
    label "Walk"
    action
      Push str:"walked" str:"yes"
      SetVariable
    end
  frame
    remove depth:1
  frame
end
export 2 "TukPart"
timeline
  frame
    place depth:1 char:2 name:"tuk" matrix:1,0,0,1,10,20
    place depth:2 char:1
  frame
end
)";

// A player whose level 0 shows kKelStageScriptMovie (as "tuk_clips"), with the host's trace
// captured.
class KelStageScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KelStageTestMovies::s_movies = &m_movies;
    gKelFuncs.loadAnimation = KelStageTestLoad;
    gKelFuncs.trace = ActionTraceCapture;
    s_actionTraceLines.clear();
    Add("tuk_clips", kKelStageScriptMovie);
    KelLoadAnimation("tuk_clips", "_level0");
    KelUpdate(0, -1);
    m_level = KelLevelClip(0);
    ASSERT_NE(m_level, nullptr);
  }
  void TearDown() override {
    KelStageTestMovies::s_movies = nullptr;
    s_actionTraceLines.clear();
  }

  void Add(const std::string& name, const std::string& source) {
    m_movies[name] = KelAssembleMovie(source);
    ASSERT_EQ(m_movies[name].error, "") << name;
  }
  // Runs a listing as a frame stream of `clip`, then the actions it queued; gives the trace.
  // The script stays alive until the test ends (the functions it defines point into it).
  std::vector<std::string> Run(KelCIH* clip, const std::string& listing) {
    s_actionTraceLines.clear();
    m_scripts.push_back(std::make_unique<ActionScript>(listing));
    ActionScript& script = *m_scripts.back();
    EXPECT_TRUE(script.Resolved());
    gKelActionInterpreter.runStream(&script.Image(), script.Image().base, clip, -1);
    EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
    KelGetAnimationTarget()->RunActions();
    return s_actionTraceLines;
  }
  static KelCIH* Child(KelCIH* clip, int depth) { return KelStageChild(clip, depth); }
  static int Frame(KelCIH* clip) { return KelStageFrame(clip); }
  static std::string Member(KelCIH* clip, const char* name) { return KelStageMember(clip, name); }

  std::map<std::string, KelMovieOutput> m_movies;  // outlives the player below
  KelTestHost m_host{KelTestHost::kPlayer};
  KelCIH* m_level = nullptr;
  std::vector<std::unique_ptr<ActionScript>> m_scripts;
};
