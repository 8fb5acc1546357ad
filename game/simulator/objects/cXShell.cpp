/*
 * Ties a placed house body to the logical lot under its tile and picks the model it is drawn with.
 * Construction fetches the floor heights, and SetupShellToLot later passes them to the lot's tile
 * data while registering the shell; destruction undoes the registration. AllocInstance settles the
 * detail level and dataset name before asking for a render instance, which the caller then hands
 * to SetInstance. The shared hooks may be null, so each is tested before its call.
 */
#include "game/simulator/objects/cXShell.h"

#include <memory>

#include "base/EVec2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"

cXShell::Hooks cXShell::sHooks;

namespace {

constexpr int kShellPlacedTutorial = 14;
constexpr int kEmptyShellTutorial = 15;

}  // namespace

cXShell::cXShell(ObjSelector* selector) : cXObject(selector) {
  if (sHooks.renderData != nullptr) sHooks.renderData(selector, &m_levelHeights, &m_animationDefinitions);
  // GetLevelHeights therefore has at least one entry, even without a hook.
  if (m_levelHeights.empty()) m_levelHeights.push_back(0.0f);
}

cXShell::~cXShell() {
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots != nullptr) {
    // More than one lot can name this shell, and its location need not match where it was
    // registered, so the whole list is searched. A missed lot would keep a dangling pointer.
    for (int i = 0; i < lots->GetNumLogicalLots(); ++i) {
      LogicalLot* lot = lots->GetLogicalLotFromIndex(i);
      if (lots->GetShell(lot) == this) lots->SetShell(lot, nullptr);
    }
  }
}

int cXShell::GetCurrentValue() const { return 10 * cXObject::GetCurrentValue(); }

void cXShell::UserPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  if (sHooks.setTutorialPlayed != nullptr) sHooks.setTutorialPlayed(kShellPlacedTutorial);
  cXObject::UserPlace(point, level, container, slot);
  // Without a tutorialPlayed hook the tutorial counts as not played, so the window is requested at
  // each placement.
  const bool played =
      sHooks.tutorialPlayed != nullptr && sHooks.tutorialPlayed(kEmptyShellTutorial);
  if (!played) {
    if (sHooks.showTutorialWindow != nullptr)
      sHooks.showTutorialWindow("Tutorial_BuildAndBuyEmptyShell");
    if (sHooks.setTutorialPlayed != nullptr) sHooks.setTutorialPlayed(kEmptyShellTutorial);
  }
}

void cXShell::ReconStream(ReconBuffer* buffer, int version, bool placeholder) {
  cXObject::ReconStream(buffer, version, placeholder);
  // Registration looks the lot up from the location, so the base class has to read the stream
  // first.
  if (buffer->IsReading()) SetupShellToLot();
}

void cXShell::SetLevelOfDetail(eLevelOfDetailInstance lod) {
  m_highDetail = HaveLOD() && lod == kLODLow ? 0 : 1;
}

void* cXShell::AllocInstance(eLevelOfDetailInstance lod) {
  // This condition must match the one in SetLevelOfDetail, or the dataset and the detail flag
  // would disagree.
  const char* suffix = HaveLOD() && lod == kLODLow ? "_1" : "_0";
  SetLevelOfDetail(lod);
  m_datasetName = std::string(GetSelector() != nullptr ? GetSelector()->GetName() : "") + suffix;
  if (sHooks.allocInstance == nullptr) return nullptr;
  return sHooks.allocInstance(this, m_datasetName.c_str(), lod);
}

void cXShell::SetInstance(void* instance) {
  SetBaseITukInstance(instance);
  if (instance != nullptr && sHooks.finalizeShell != nullptr) sHooks.finalizeShell(instance);
}

void cXShell::SetupShellToLot() {
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return;
  const FTilePt& at = GetLocation();
  LogicalLot* lot = lots->GetLogicalLotPtrFromPosition(
      EVec2(static_cast<float>(at.x.Integer()), static_cast<float>(at.y.Integer())));
  if (lot == nullptr) return;
  lots->SetShell(lot, this);
  std::shared_ptr<TileDataSet> tiles = lots->GetTileDataSet(lot);
  // A lot without tile data still keeps the shell registered; only the heights are skipped.
  if (tiles) tiles->SetLevelHeights(m_levelHeights);
}
