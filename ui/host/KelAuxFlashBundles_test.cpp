// Movies loaded from UI bundle resources written by the bundle writer, through the bundle manager
// and its loader thread: a movie completes into the player, a name the archive does not hold fails
// at once, a bundle whose load fails lets the next request through, two pending requests for one
// movie both complete, and every reference goes back.
#include "ui/host/KelAuxFlashBundles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/EFlashManager.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/gfxres/FlashBundleWriter.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelTarget.h"

namespace {

void FlashBundlesTestNoFree(void*) {}
void FlashBundlesTestTrace(const char*, ...) {}

// A bundle holding the movie `base` (its image and constant file) beside a texture-less extra.
std::vector<uint8_t> FlashBundlesTestFile(const std::string& base) {
  const KelMovieOutput movie = KelAssembleMovie("timeline\nframe\nframe\nend\n");
  EXPECT_EQ(movie.error, "");
  FlashBundleFile bundle;
  bundle.name = base;
  bundle.entries = {{base + ".kel", movie.image},
                    {base + ".const", movie.constants},
                    {base + ".geo", KelWriteGeometry({{1, {KelGeoRectangle(0, 0, 4, 4, 0xFF00FF00u)}}}, {})}};
  return WriteFlashBundleFile(bundle);
}

TEST(KelAuxFlashBundlesTest, MoviesArriveFromTheBundleManager) {
  DataResourceTestFiles files;
  // "tuk_torn" is listed but its bytes are no bundle: its load fails on the loader thread.
  files.AddType("flashes", {{"tuk_menu", FlashBundlesTestFile("tuk_menu")},
                            {"tuk_torn", std::vector<uint8_t>(40, 0xEE)}});
  ASSERT_TRUE(files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope flashes(_flashman, "flashes");
    {
      KelTestHost host{KelTestHost::kPlayer};
      KelAuxFlashBundles bundles(_flashman);
      const KelUserFunctions saved = gKelFuncs;
      gKelFuncs.loadAnimation = KelAuxPCZemGL_LoadAnimation;
      gKelFuncs.freeAnimation = KelAuxPCZemGL_FreeAnimation;
      gKelFuncs.freeConstantTable = FlashBundlesTestNoFree;
      gKelFuncs.trace = FlashBundlesTestTrace;
      KelAuxResetAsyncLoads();
      KelAuxSetMovieBundles(&bundles);
      std::vector<KelSharedPtr<KelFile>> requests;
      const auto request = [&](const char* name) {
        requests.push_back(GetTarget()->GetLoader()->Load(QvStringC(name)));
        GetTarget()->GetLoader()->Update();
        return requests.back().Get();
      };

      KelFile* menu = request("data/tuk_menu");
      KelFile* again = request("tuk_menu");
      KelFile* missing = request("tuk_nowhere");
      EXPECT_EQ(bundles.PendingRequests(), 2);
      _pResLoader->FlushCommandQueue();
      KelAuxCheckFlashLoadingForBeingDone();
      EXPECT_EQ(menu->GetState(), KelFile::kResolved);
      EXPECT_EQ(again->GetState(), KelFile::kResolved);
      EXPECT_EQ(missing->GetState(), KelFile::kFailed) << "not held by the archive";
      EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
      EXPECT_EQ(bundles.PendingRequests(), 0);
      EResource* resource = _flashman.GetRef("tuk_menu");
      ASSERT_NE(resource, nullptr);
      EXPECT_EQ(resource->GetNumRefs(), 2) << "one reference per movie record";

      // The movie records let their bundles go with the player's files.
      requests.clear();
      EXPECT_EQ(_flashman.GetRef("tuk_menu"), nullptr);

      // A bundle whose load fails gives up the head of the queue: the request fails and the one
      // behind it completes.
      KelFile* torn = request("tuk_torn");
      KelFile* behind = request("tuk_menu");
      _pResLoader->FlushCommandQueue();
      KelAuxCheckFlashLoadingForBeingDone();
      EXPECT_EQ(torn->GetState(), KelFile::kFailed);
      EXPECT_EQ(behind->GetState(), KelFile::kResolved);
      EXPECT_TRUE(GetKelAuxAsyncFlashLoadQueueEmpty());
      EXPECT_EQ(bundles.PendingRequests(), 0);
      EXPECT_FALSE(_flashman.TakeFailedLoad(EResourceManager::CalcId("tuk_torn")));
      requests.clear();
      EXPECT_EQ(_flashman.GetRef("tuk_menu"), nullptr);

      // A request dropped before its bundle is collected gives its reference back.
      request("tuk_menu");
      EXPECT_EQ(bundles.PendingRequests(), 1);
      KelAuxResetAsyncLoads();
      EXPECT_EQ(bundles.PendingRequests(), 0);
      _pResLoader->FlushCommandQueue();
      EXPECT_EQ(_flashman.GetRef("tuk_menu"), nullptr);
      requests.clear();
      KelAuxSetMovieBundles(nullptr);
      gKelFuncs = saved;
    }
    _flashman.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
