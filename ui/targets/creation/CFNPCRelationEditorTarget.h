// The relation editor for the families of the default neighbourhood, an authoring tool that the
// family-creation screen opens in place of its main screen when the debug option
// "enable_caf_relation_editing" is set. It shows the relations screen for one family of more
// than one member at a time, loaded from the neighbourhood's person records, and writes the
// changed relations back: Z (next family) and A (previous family) save the family being left,
// R saves it and writes the whole neighbourhood as "new-default.ngh", then copies that file over
// the neighbourhood file the game was started with. It never continues into a game.
//
// Each node keeps the index of the household member it stands for: members without a record or a
// thumbnail are not listed, so list positions and member indices can differ.
#pragma once

#include <cstdint>

#include "ui/targets/creation/CFRelationTarget.h"

class Family;
class Neighbor;

namespace UI {

class CFNPCRelationEditorTarget : public CFRelationTarget {
 public:
  struct stButtonInfo {
    const char* name;
    uint32_t mask;
  };
  // Next family, previous family, save to file, in the order they are looked at.
  static const stButtonInfo s_buttonInfo[3];
  static constexpr const char* kNghFileName = "new-default.ngh";
  static constexpr int kCopyBufferSize = 1024;

  CFNPCRelationEditorTarget();
  ~CFNPCRelationEditorTarget() override;

  void Update() override { HandleInputs(); }
  void Draw(ERC*) override {}
  bool IsContinue() const override { return false; }

  void HandleInputs();
  int NextFamily() const { return CycleFamily(true); }
  int PreviousFamily() const { return CycleFamily(false); }
  void LoadFamily(int index);
  void SaveToNeighborhood();
  // Writes the neighbourhood to "new-default.ngh" and copies it over the started one; false when
  // a step fails.
  bool SaveToNgh();
  int GetCurrentFamily() const { return m_currentFamily; }

 private:
  int CycleFamily(bool forward) const;
  Family* GetCurrentFamilyPtr() const;
  void CleanUI();
  void LoadFromNeighborhood();
  FamilyNode* FindFamilyNodeFromGUID(int32_t guid) const;
  FamilyNode* FindFamilyNodeFromMemberIndex(int index) const;
  Neighbor* FindNeighborFromMemberIndex(int index) const;

  int m_currentFamily = -1;
};

}  // namespace UI
