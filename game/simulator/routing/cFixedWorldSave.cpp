// Saving and loading the world's layers: one streamed object from save version 175, the older
// layout of world-size layer resources before it.
#include <algorithm>
#include <memory>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/routing/InfluenceMap.h"
#include "game/simulator/routing/PassiveInfluenceMap.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// Depth of the layers SaveLayerInfo writes and of those LoadLayerInfo reads from version 134 on;
// earlier versions are read with one level.
constexpr int kOlderLayoutLevels = 4;
// A malformed "LotIdArray" (records of another size).
constexpr int kBadLotIdArray = -1;

// Copies every level of the data set into world-size layers at the lot's world position.
void CopyLotIntoWorldLayers(const TileDataSet& data, CFloorArray& floor, CWallArray& walls,
                            CFlagArray& flags) {
  // Levels count from 1 up to and including GetNbLevel, while x and y count from 0. The layers
  // must have at least as many levels as the data set.
  for (int level = 1; level <= data.GetNbLevel(); ++level) {
    for (int x = 0; x < data.GetXSize(); ++x) {
      for (int y = 0; y < data.GetYSize(); ++y) {
        // The world tile is used directly as the layer's local index, which needs layers that
        // start at world tile 0, 0, as both callers build them.
        const CTilePt world = LocalToWorldFromTileData(data, CTilePt(x, y, level));
        floor.SetLocal(world.GetX(), world.GetY(), level,
                       data.GetFloorLayer().GetLocal(x, y, level));
        walls.SetLocal(world.GetX(), world.GetY(), level,
                       data.GetWallLayer().GetLocal(x, y, level));
        flags.SetLocal(world.GetX(), world.GetY(), level,
                       data.GetFlagLayer().GetLocal(x, y, level));
      }
    }
  }
}

// Copies the world-size layers at the lot's world position into every level of the data set.
void CopyWorldLayersIntoLot(const CFloorArray& floor, const CWallArray& walls,
                            const CFlagArray& flags, TileDataSet& data) {
  // The data set's own level count decides how much is copied, so it must be set before the call.
  // Stored levels above it are ignored.
  for (int level = 1; level <= data.GetNbLevel(); ++level) {
    for (int x = 0; x < data.GetXSize(); ++x) {
      for (int y = 0; y < data.GetYSize(); ++y) {
        const CTilePt world = LocalToWorldFromTileData(data, CTilePt(x, y, level));
        data.GetFloorLayer().SetLocal(x, y, level,
                                      floor.GetLocal(world.GetX(), world.GetY(), level));
        data.GetWallLayer().SetLocal(x, y, level,
                                     walls.GetLocal(world.GetX(), world.GetY(), level));
        data.GetFlagLayer().SetLocal(x, y, level,
                                     flags.GetLocal(world.GetX(), world.GetY(), level));
      }
    }
  }
}

}  // namespace

int cFixedWorld::Save(iResFile* file, int version) {
  // Version 175 and later write the single resource kWorldResID; 174 and earlier write the lot
  // counts and three layers as separate resources.
  if (version >= kWorldStreamVersion) {
    SimpleReconObject<cFixedWorld> recon(this, kArrayResourceType);
    return ReconBuilder().Compact(&recon, version, file, kWorldResID);
  }
  return SaveLayerInfo(file, version);
}

int cFixedWorld::Load(iResFile* file, int version) {
  int result = 0;
  if (version >= kWorldStreamVersion) {
    SimpleReconObject<cFixedWorld> recon(this, kArrayResourceType);
    result = ReconBuilder().Reconstitute(&recon, file, kWorldResID, nullptr);
  } else {
    // An error here does not end the load: the size and map updates below still run, and the error
    // is returned at the end.
    result = LoadLayerInfo(file, version);
  }
  TileWorldServices* services = GetServices();
  if (services != nullptr) services->TakeLevelMaskRectangle(true);
  if (CFlagArray* flags = GetFlagLayer()) {
    // When the flag layer's size differs, the world takes it over and both influence maps are
    // rebuilt to match, since they are sized by the world's dimensions.
    if (flags->GetXSize() != m_xSize || flags->GetYSize() != m_ySize) {
      m_xSize = flags->GetXSize();
      m_ySize = flags->GetYSize();
      m_influenceMap = std::make_unique<InfluenceMap>(m_xSize, m_ySize);
      // The old map is destroyed first, so the old and new passive maps never exist together.
      m_passiveInfluenceMap.reset();
      m_passiveInfluenceMap = std::make_unique<PassiveInfluenceMap>(m_xSize, m_ySize);
    }
  }
  if (services != nullptr) services->ResetCollisionMap();
  // Runs after the flag layer's size was taken, so with services the layout's size is requested
  // last. Without them the world asks for the size it already has.
  SetSize(services != nullptr ? services->GetWorldSizeX() : m_xSize,
          services != nullptr ? services->GetWorldSizeY() : m_ySize, true);
  return result;
}

void cFixedWorld::DoStream(ReconBuffer* b, int version) {
  TileWorldServices* services = GetServices();
  const int lots = services != nullptr ? services->GetNumLogicalLots() : 0;
  // Starting from the current lot count lets the same ReconInt call serve both directions: saving
  // writes this value, loading replaces it.
  int stored = lots;
  b->ReconInt(&stored);
  if (b->Failed()) return;
  if (b->IsReading()) {
    // Every stored lot takes at least one byte: a count the rest of the data cannot hold is not
    // walked.
    const int remaining = b->GetSize() - b->GetPosition();
    // With 10 bytes left, a count of 12 fails here before any lot is touched. A positive count
    // also needs services, because the loop below calls through them; a count of 0 passes without
    // them.
    if (stored < 0 || stored > remaining || (stored > 0 && services == nullptr)) {
      b->Fail();
      return;
    }
  }
  for (int i = 0; i < stored && !b->Failed(); ++i) {
    if (i < lots) {
      services->DoStream(services->GetLogicalLotFromIndex(i), b, version);
    } else {
      // With 3 lots and 5 stored, entries 3 and 4 are streamed with a null lot, which consumes
      // their data without changing a lot. Saving never gets here, as the count then equals the
      // number of lots.
      services->DoStream(nullptr, b, version);
    }
  }
  // With 5 lots and 3 stored, lots 3 and 4 are reset. After a failed read nothing is reset, and
  // lots already streamed keep what they received.
  if (b->IsReading() && !b->Failed()) {
    for (int i = stored; i < lots; ++i)
      services->InitTileDataSet(services->GetLogicalLotFromIndex(i), 1);
  }
}

int cFixedWorld::SaveStoryCountInfo(iResFile* file, int) {
  TileWorldServices* services = GetServices();
  const int lots = services != nullptr ? services->GetNumLogicalLots() : 0;
  c2DArray<LotId> ids(lots, 1, BString("LotIdArray"));
  for (int i = 0; i < lots; ++i) {
    std::shared_ptr<TileDataSet> data =
        services->GetTileDataSet(services->GetLogicalLotFromIndex(i));
    // A lot without a data set still gets a record, with LotId's default values, so record i
    // belongs to lot i.
    LotId id;
    if (data) {
      id.xPos = data->GetXPos();
      id.yPos = data->GetYPos();
      id.levels = data->GetNbLevel();
    }
    ids.SetValue(i, 0, id);
  }
  return ids.WriteToDisk(file, kArrayResourceType, kStoryRsrcID, true);
}

int cFixedWorld::LoadStoryCountInfo(iResFile* file, int,
                                    std::map<std::pair<int, int>, int>* levels) {
  c2DArray<LotId> ids(0, 0, BString("LotIdArray"));
  const int error = ids.ReadFromDisk(file, kArrayResourceType, kStoryRsrcID, _c2DArray::Swizzle);
  if (error != 0) return error;
  // Checked before the first GetValue, which would otherwise interpret records of another size as
  // LotId.
  if (ids.GetElementSize() != ArrayElement<LotId>::kSize) return kBadLotIdArray;
  for (int x = 0; x < ids.GetXSize(); ++x) {
    for (int y = 0; y < ids.GetYSize(); ++y) {
      // The position is the key, so the order of lots may differ between saving and loading. If
      // two records share a position, the later one wins.
      const LotId id = ids.GetValue(x, y);
      (*levels)[{id.xPos, id.yPos}] = id.levels;
    }
  }
  return 0;
}

int cFixedWorld::SaveLayerInfo(iResFile* file, int version) {
  // The first error ends the save at once, and resources written before it are not undone.
  if (const int error = SaveStoryCountInfo(file, version)) return error;
  // Tiles that no lot covers keep the value the new layers start with.
  CFloorArray floor(m_xSize, m_ySize, 0, 0, kOlderLayoutLevels);
  CWallArray walls(m_xSize, m_ySize, 0, 0, kOlderLayoutLevels);
  CFlagArray flags(m_xSize, m_ySize, 0, 0, kOlderLayoutLevels);
  if (TileWorldServices* services = GetServices()) {
    for (int i = 0; i < services->GetNumLogicalLots(); ++i) {
      std::shared_ptr<TileDataSet> data =
          services->GetTileDataSet(services->GetLogicalLotFromIndex(i));
      if (data) CopyLotIntoWorldLayers(*data, floor, walls, flags);
    }
  }
  if (const int error = floor.WriteToDisk(file, kArrayResourceType, kExtFloorRsrcID_new, true))
    return error;
  if (const int error = walls.WriteToDisk(file, kArrayResourceType, kExtWallRsrcID_new, true))
    return error;
  return flags.WriteToDisk(file, kArrayResourceType, kFlagLayrerRsrcID_new, true);
}

int cFixedWorld::LoadLayerInfo(iResFile* file, int version) {
  const bool fourLevels = version >= kFourLevelLayerVersion;
  const int levels = fourLevels ? kOlderLayoutLevels : 1;
  std::map<std::pair<int, int>, int> lotLevels;
  // For versions before 155 the map stays empty, so every lot below falls back to one level, even
  // where the file holds four-level layers.
  if (version >= kLotIdArrayVersion) {
    if (const int error = LoadStoryCountInfo(file, version, &lotLevels)) return error;
  }
  CFloorArray floor(m_xSize, m_ySize, 0, 0, levels);
  CWallArray walls(m_xSize, m_ySize, 0, 0, levels);
  CFlagArray flags(m_xSize, m_ySize, 0, 0, levels);
  // All three layers are read before the first lot is changed, so a read error leaves the lots'
  // data as it was.
  if (const int error = floor.ReadFromDisk(
          file, kArrayResourceType, fourLevels ? kExtFloorRsrcID_new : kExtFloorRsrcID, nullptr))
    return error;
  if (const int error = walls.ReadFromDisk(
          file, kArrayResourceType, fourLevels ? kExtWallRsrcID_new : kExtWallRsrcID, nullptr))
    return error;
  if (const int error =
          flags.ReadFromDisk(file, kArrayResourceType,
                             fourLevels ? kFlagLayrerRsrcID_new : kFlagLayrerRsrcID, nullptr))
    return error;
  flags.Init();
  TileWorldServices* services = GetServices();
  if (services == nullptr) return 0;
  for (int i = 0; i < services->GetNumLogicalLots(); ++i) {
    LogicalLot* lot = services->GetLogicalLotFromIndex(i);
    const EVec2 position = services->GetMinPos(lot);
    // The float position is cut to whole tiles to match the integer key saved from the data set.
    auto it = lotLevels.find({int(position.x), int(position.y)});
    // A lot missing from the map gives 0, raised to 1; a stored 9 is lowered to 4. The count
    // therefore never exceeds the levels of the layers just read.
    const int count = std::clamp(it != lotLevels.end() ? it->second : 0, 1, 4);
    // Must come before the copy, which fills only the levels the data set has.
    services->InitTileDataSet(lot, count);
    if (std::shared_ptr<TileDataSet> data = services->GetTileDataSet(lot))
      CopyWorldLayersIntoLot(floor, walls, flags, *data);
  }
  return 0;
}
