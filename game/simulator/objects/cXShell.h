// A building shell: a prefabricated house body placed in build mode. It carries the floor heights of
// its stories, which it hands to the tile data of the logical lot it stands on, chooses a high- or
// low-detail model, and is registered as that lot's shell.
#pragma once

#include <string>
#include <vector>

#include "game/simulator/objects/cXObject.h"

class LogicalLot;

class cXShell : public cXObject {
 public:
  // The levels of detail a render instance is asked for.
  enum eLevelOfDetailInstance : int { kLODLow = 0, kLODHigh = 1 };
  // What a shell asks of the render side and the screens, installed by those layers; a member left
  // null means that part is absent and the default noted beside it holds.
  // The object render instances install the render side's members, the options record the
  // tutorials'.
  struct Hooks {
    // The floor heights (in order) and the number of animation definitions of the definition's
    // render data. Default: no heights, one animation definition.
    void (*renderData)(const ObjSelector* selector, std::vector<float>* heights,
                       int* animationDefinitions) = nullptr;
    // EDatasetManager::AddRef of the dataset name, then EIObjectMan::AllocTuksObjectInstance of
    // the current house's object manager: the render instance, or null (the default).
    void* (*allocInstance)(cXObject* object, const char* dataset, int lod) = nullptr;
    // IShellModel::FinalizeShell of a new instance; default nothing.
    void (*finalizeShell)(void* instance) = nullptr;
    // The options record's tutorial flags and the default tutorial window. Defaults: nothing has
    // been played, nothing is kept or shown.
    bool (*tutorialPlayed)(int tutorial) = nullptr;
    void (*setTutorialPlayed)(int tutorial) = nullptr;
    void (*showTutorialWindow)(const char* key) = nullptr;
  };
  static Hooks sHooks;

  // The world object, then the level heights from the definition's render data (a single 0.0
  // when it gives none) and high detail 0.
  explicit cXShell(ObjSelector* selector);
  // Every logical lot whose shell this is loses it.
  ~cXShell() override;

  bool IsShell() const override { return true; }
  // Ten times the world object's value.
  int GetCurrentValue() const override;
  // Marks tutorial 14 played, places as a world object and, when tutorial 15 has not been played,
  // shows the empty-shell tutorial and marks it played.
  void UserPlace(const FTilePt& point, int level, cXObject* container, int slot) override;
  // The world object's stream; when reading, the shell registers with its lot.
  void ReconStream(ReconBuffer* buffer, int version, bool placeholder) override;

  // The render instance of the level of detail: the dataset is the selector's name with "_1"
  // (low detail) or "_0" (high detail) when the shell has level-of-detail models, else "_0".
  void* AllocInstance(eLevelOfDetailInstance lod);
  // The level of detail of the instance the shell is given: high detail unless the shell has
  // level-of-detail models and the low one is asked for.
  void SetLevelOfDetail(eLevelOfDetailInstance lod);
  // The world object's instance; a new one is finished as a shell.
  void SetInstance(void* instance);
  // The dataset name AllocInstance chose last ("" before).
  const std::string& GetDatasetName() const { return m_datasetName; }

  // The lot at the shell's tile gets it as its shell, and its tile data the level heights.
  void SetupShellToLot();
  bool HaveLOD() const { return m_animationDefinitions > 1; }
  bool IsHighLOD() const { return m_highDetail == 1; }
  const std::vector<float>& GetLevelHeights() const { return m_levelHeights; }

 private:
  std::vector<float> m_levelHeights;
  int m_highDetail = 0;
  int m_animationDefinitions = 1;
  std::string m_datasetName;
};
