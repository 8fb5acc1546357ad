// The shell placement tool (interactor type 9): the player moves and turns a preview of the chosen
// building shell over the lot, and the whole shell is built where it is dropped. The objects the
// lot protects are lifted off while the tool runs and put back when it stops.
#pragma once

#include <cstdint>

#include "game/interactor/ObjectManipulator.h"
#include "game/interactor/ShellRecipeService.h"

class ERBinary;

namespace InteractorModule {

class HutPlaceManipulator : public ObjectManipulator {
 public:
  static constexpr const char* kToolName = "Interactor-HutPlacemode";

  enum Notification : int {
    kNotifyBuilt = 0,
    kNotifyCancelled = 5,
    kNotifyStarted = 4,
    kNotifyFinished = 9,
    kNotifyPad12 = 12,
    kNotifyPad9 = 13,
    kNotifyPad10 = 14,
  };

  class HutPlaceManipulatorParams : public ObjectManipulatorParams {
   public:
    HutPlaceManipulatorParams() { type = kHutPlaceManipulator; }
    uint32_t guid = 0;
    // The largest shell that fits the lot; used with "place_with_upgraded_recipe" only.
    uint32_t alternativeGuid = 0;
    uint8_t colour = 0;
    bool turnOnStart = false;
    int16_t direction = 0;
    // Where the shell would go, written by every legality test.
    CTilePt targetTile;
    // The working state, null or 0 until StartPlacement.
    ShellRecipeReader* reader = nullptr;
    ShellRecipe* previewRecipe = nullptr;
    ShellRecipe* finalRecipe = nullptr;
    ERBinary* finalData = nullptr;
    uint32_t previewRecipeId = 0;
    uint32_t finalRecipeId = 0;
    bool furnished = false;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    uint32_t guid = 0;
    cXObject* object = nullptr;
  };

  HutPlaceManipulator();

  void OnCreate() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void OnCommandPressed(InteractorCommand command, float value) override;
  bool IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data) override;
  EVec3 ClampObjectPos(const EVec3& p) override;

  void GetRecipeIdsForPlacement(uint32_t guid, uint32_t alternative, uint32_t& finalId,
                                uint32_t& previewId) const;
  bool StartPlacement();
  void TryPlacingCurrentObject();
  void CancelSession();

  const HutPlaceManipulatorParams& GetParams() const { return m_params; }
  // The objects lifted off the player's lot while the tool runs (the lot fills it).
  ProtectedObjects& GetProtectedObjects() { return m_protected; }
  const ProtectedObjects& GetProtectedObjects() const { return m_protected; }

 private:
  void Notify(int state);
  void ReleaseRecipes();

  HutPlaceManipulatorParams m_params;
  ProtectedObjects m_protected;
};

}  // namespace InteractorModule
