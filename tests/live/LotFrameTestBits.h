// What the tests that hold a frame of the lot against a reviewed picture share: the disc with the
// level "Global" and the sample resources a test adds, the player camera placed for the picture,
// and live mode's draw of the lot read back from the frame buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/EShader.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/GameData.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/ETuksCam.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/gx.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleData.h"

namespace lotframe {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The level "Global" and `extra` on the disc, an archive for each resource type (with no real entry
// at position 0) and the global index of the archives.
inline void WriteDisc(const std::vector<SampleResource>& extra) {
  std::map<std::string, std::vector<std::pair<std::string, std::vector<uint8_t>>>> types;
  for (const LevelResource& r : GlobalLevelResources()) types[r.type].push_back({r.name, r.bytes});
  for (const SampleResource& r : extra) types[r.type].push_back({r.name, r.bytes});
  GlobalIndexWriter index;
  for (const auto& [type, entries] : types) {
    ArchiveWriter archive;
    archive.Add(0x0BADF00Du, {1, 2, 3, 4, 5});
    for (const auto& [name, bytes] : entries)
      archive.Add(EResourceManager::CalcId(name.c_str()), bytes);
    index.AddType(0, type, archive.records());
    ASSERT_TRUE(WriteDataFile(DVDHostGetRoot(), ArchiveWriter::ArchiveName(type), archive.bytes()));
  }
  ASSERT_TRUE(index.WriteToRoot(DVDHostGetRoot()));
}

// The player camera looks from `eye` at `target` (the camera's own view of the lot is the
// camera's; the picture holds what the test shows).
inline void PlaceCamera(const EVec3& eye, const EVec3& target) {
  ETuksCam* camera = _gd.GetPlayerCamera();
  ASSERT_NE(camera, nullptr);
  camera->SetPos(eye, target, EVec3(0.0f, 0.0f, 1.0f));
  camera->UpdateWin();
}

// Live mode's draw of the lot, `passes` times (a first draw finishes the loads of models that show
// from their next draw on); the last one's frame as RGB rows.
inline std::vector<uint8_t> DrawLot(ELiveMode* live, int passes = 1) {
  std::vector<uint8_t> rgb;
  for (int pass = 0; pass < passes; ++pass) {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    live->DrawLot(&rc);
    GXDrawDone();
    if (pass == passes - 1) {
      EXPECT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
      rgb.resize(size_t(kWidth) * kHeight * 3);
    }
    rc.Terminate();
    delete rc.DetachList();
  }
  return rgb;
}

}  // namespace lotframe
