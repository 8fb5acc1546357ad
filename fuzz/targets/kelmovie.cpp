// Movie images with their constant files as the player's loader takes them from the host: the
// input is the image's length (32-bit big-endian), the image, then the constant file. The loader
// resolves the image (or refuses it), asks for its imports, links it, looks up its labels and
// characters, and unresolves it when the file goes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"

namespace {

void* KelMovieFuzzAllocate(unsigned long size) { return std::malloc(size ? size : 1); }
void KelMovieFuzzFree(void* block) { std::free(block); }
void KelMovieFuzzTrace(const char*, ...) {}

bool KelMovieFuzzStart() {
  gKelFuncs.allocate = KelMovieFuzzAllocate;
  gKelFuncs.free = KelMovieFuzzFree;
  gKelFuncs.trace = KelMovieFuzzTrace;
  KelAllocatorInitialize(65536, 16384, 65536, 16384);
  KelInitialize(nullptr, true);
  return GetTarget() && GetTarget()->GetLoader();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool s_ready = KelMovieFuzzStart();
  if (!s_ready) FuzzFail("the player does not start");
  if (size < 4) return 0;
  const uint32_t imageSize = KelReadU32(data);
  if (imageSize > size - 4) return 0;
  std::vector<uint8_t> image(data + 4, data + 4 + imageSize);
  std::vector<uint8_t> constants(data + 4 + imageSize, data + size);
  KelLoader* loader = GetTarget()->GetLoader();
  bool imports = false;  // a movie may import itself, and then holds its own file
  {
    KelSharedPtr<KelFile> file = loader->Load(QvStringC("fuzz_movie"));
    loader->Update();
    loader->CompleteLoad(file, image.data(), imageSize, constants.data(),
                         uint32_t(constants.size()), nullptr);
    if (KelCharacterAnimation* movie = file->GetMainCharacter()) {
      imports = movie->GetImportCount() > 0;
      movie->Link(nullptr);
      const QvStringC label("intro");
      movie->GetTimeline()->labelToFrame(&label);
      for (int id = 0; id < movie->GetCharacterCount(); ++id) {
        const KelCharacter* c = movie->GetCharacter(id);
        if (c && c->timeline) c->timeline->labelToFrame(&label);
      }
      for (int i = 0; i < movie->GetExportCount(); ++i) movie->FindExport(movie->GetExportName(i));
    }
    GetTarget()->GetLinker()->Update();
  }
  if (!imports && loader->findFile(QvStringC("fuzz_movie")))
    FuzzFail("a released movie stays listed");
  return 0;
}
