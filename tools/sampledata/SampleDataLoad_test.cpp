// The sample resources load through the game's own loaders: the UI movies resolve from their
// bundles through the bundle manager, and the game font and the shaders read back.
#include "tools/sampledata/SampleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqUtils.h"
#include "game/ruq/TukBodyPart.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelAuxFlashBundles.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

// Takes any arguments and does nothing, so that a trace or a free during the loads has no effect.
void SampleLoadNoFree(void*) {}
void SampleLoadTrace(const char*, ...) {}

// Builds the whole set anew on each call and moves the matching entries out of that temporary,
// which lives until the loop ends. Archive order is kept, and an unknown type gives an empty
// vector.
std::vector<SampleResource> SampleOfType(const std::string& type) {
  std::vector<SampleResource> out;
  for (SampleResource& r : SampleResources())
    if (r.type == type) out.push_back(std::move(r));
  return out;
}

TEST(SampleDataLoadTest, TheUiMoviesResolveFromTheirBundles) {
  DataResourceTestFiles files;
  std::vector<DataResourceTestFiles::Resource> flashes;
  for (const SampleResource& r : SampleOfType("flashes")) flashes.push_back({r.name, r.bytes});
  // Every screen movie of the set is among them (each loads below).
  for (const char* name : {"pvn7_root", "pvn7_animated_main_menu", "QVL", "AMM", "TRC", "M2M", "PA1"}) {
    bool found = false;
    for (const DataResourceTestFiles::Resource& movie : flashes) found = found || movie.name == name;
    EXPECT_TRUE(found) << name;
  }
  files.AddType("flashes", flashes);
  ASSERT_TRUE(files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope scope(_flashman, "flashes");
    {
      // Host and bundles live in this inner block so that both are destroyed before the manager
      // they work over is shut down.
      KelTestHost host{KelTestHost::kPlayer};
      KelAuxFlashBundles bundles(_flashman);
      // The function table is global: the copy is put back at the end, so that tests running later
      // in this process do not meet these hooks.
      const KelUserFunctions saved = gKelFuncs;
      gKelFuncs.loadAnimation = KelAuxPCZemGL_LoadAnimation;
      gKelFuncs.freeAnimation = KelAuxPCZemGL_FreeAnimation;
      gKelFuncs.freeConstantTable = SampleLoadNoFree;
      gKelFuncs.trace = SampleLoadTrace;
      KelAuxResetAsyncLoads();
      KelAuxSetMovieBundles(&bundles);
      // Holding the pointers keeps every request alive until its state is read. They are pushed in
      // the order of the movies, so index i names the same movie in both vectors.
      std::vector<KelSharedPtr<KelFile>> requests;
      for (const DataResourceTestFiles::Resource& movie : flashes) {
        requests.push_back(GetTarget()->GetLoader()->Load(QvStringC(movie.name.c_str())));
        GetTarget()->GetLoader()->Update();
      }
      // The states are read only after the command queue is flushed and the finished loads are
      // checked for.
      _pResLoader->FlushCommandQueue();
      KelAuxCheckFlashLoadingForBeingDone();
      for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i]->GetState(), KelFile::kResolved) << flashes[i].name;
      // The requests go first, while the bundles and this test's functions are still set, so that
      // whatever their release calls still finds them.
      requests.clear();
      KelAuxResetAsyncLoads();
      _pResLoader->FlushCommandQueue();
      KelAuxSetMovieBundles(nullptr);
      gKelFuncs = saved;
    }
    _flashman.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST(SampleDataLoadTest, TheGameFontReads) {
  gfxrestest::ResourceGraphics gfx;
  ResourceArchiveTestDisc disc;
  const std::vector<SampleResource> fonts = SampleOfType("fonts");
  // Stops the test here on an empty list, since the font is taken by index below.
  ASSERT_EQ(fonts.size(), 1u);
  ERFont font;
  ASSERT_TRUE(font.Load(*disc.Open(fonts[0].bytes), 0));
}

// The creation database carries the appearance tables: a description made over it finds its
// rows, and the adults' casual and swim outfits are whole.
TEST(SampleDataLoadTest, TheCreationDatabaseHoldsTheAppearanceTables) {
  ResourceArchiveTestDisc disc;
  std::vector<uint8_t> bytes;
  for (SampleResource& r : SampleOfType("quickdatas"))
    if (r.name == "CREATEATUK") bytes = std::move(r.bytes);
  // Still empty if no quick data of that name is in the set.
  ASSERT_FALSE(bytes.empty());
  ERQuickdata image;
  ASSERT_TRUE(image.Load(disc.Open(bytes), 0));
  // Static, so that the lambda below can read it without a capture. It outlives the image it
  // points to and is therefore cleared at the end.
  static const ERQuickdata* s_image = nullptr;
  s_image = &image;
  RuqServices services;
  services.quickdata = [] { return s_image; };
  SetRuqServices(&services);
  EXPECT_NE(RuqUtils::GetBodyPartTypeInfoTable(), nullptr);
  for (Character::eSpecies species : {Character::kAdultMale, Character::kAdultFemale}) {
    RuqTukDescription tuk(species);
    EXPECT_NE(tuk.GetBodyData(), nullptr) << species;
    EXPECT_STREQ(tuk.GetBodyPart(Character::kTorso)->GetClothingSetName(), "base") << species;
    // The same description is changed in place, so the torso must go from "base" to "swim".
    tuk.SetCurrentDressSet(Tuk::kSwim);
    EXPECT_STREQ(tuk.GetBodyPart(Character::kTorso)->GetClothingSetName(), "swim") << species;
  }
  // The services are a local of this test, so the global pointer to them is taken back before they
  // go.
  SetRuqServices(nullptr);
  s_image = nullptr;
}

}  // namespace
