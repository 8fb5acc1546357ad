// Test support for a headless stage: a host whose movie loads complete at once from movies the
// test assembled, and readers of the clips on the stage.
#pragma once

#include <map>
#include <string>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelNativeHash.h"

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
