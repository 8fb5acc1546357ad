// The family relations screen ("RSC", screen 2, movie "_root.RSC"): after the family-creation
// screen's done item, a household of two or more says who is whose parent, partner, child or
// sibling. For the highlighted Tuk the movie shows a grid of the other Tuks against the four
// relation kinds; a cell is the person number plus 6 times the kind, read from the highlighted
// Tuk's side (a parent cell of Tuk i: i is a parent of the highlighted Tuk). The screen keeps the
// relations consistent in a FamilyTree and, on "continue", hands its person list to the family
// screen. The non-player relation editor reuses it.
//
// Movie names: gets "RSC_exists", "RSC_lvl0_selected", "RSC_relationship_selected",
// "RSC_continue_selected", "RSC_lvl0_maxTuks", "RSC_relationshipEnable_0..23",
// "RSC_relationshipActive_0..23"; sets "pvn7_relationship_connection_ready", "RSC_Highlight",
// "RSC_Choice", "RSC_mouseOver", "RSC_mouseOut"; localizable "RSC_lvl0_title_0..5",
// "RSC_tuk_parent", "RSC_tuk_partner", "RSC_tuk_child", "RSC_tuk_sibling"; images
// "RSC_lvl0Icon_0..5" and "RSC_relationshipIcon_0..23". The movie names a Tuk "lvl0_<n>", a cell
// "relationship_<n>", the continue button "continue"; a negative number is back.
#pragma once

#include <cstdint>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/creation/FamilyTree.h"

class ERShader;
class RuqTukDescription;

namespace UI {

class CFRelationTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 2;
  static constexpr int kMaxTuks = 6;
  static constexpr int kRelationTypes = 4;
  static constexpr int kMaxRelations = kMaxTuks * kRelationTypes;
  static constexpr int kAnswerSize = 32;
  enum eRSCRelationTypes : int32_t { kParent = 0, kPartner = 1, kChild = 2, kSibling = 3 };
  // The input levels of the movie's names.
  enum eRSCLevels : int32_t { kLevelTuk = 0, kLevelRelation = 1, kLevelContinue = 2, kLevelBack = 3 };

  struct stRSCInputData {
    int32_t tuk = 0;
    int32_t relation = 0;
    bool toContinue = false;
  };
  // Three sets of the 24 cells.
  struct stRSCRelation {
    uint32_t enabled = 0;
    uint32_t unavailable = 0;
    uint32_t active = 0;
    void Reset() { unavailable = active = 0; }
  };

  CFRelationTarget();
  ~CFRelationTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void UpdateFromFlash(const char* value) override;
  void OnHighlight(const char* value) override;
  void OnButtonSelect(const char* value) override;
  virtual bool IsContinue() const { return m_input.toContinue; }

  // Lists one Tuk of the household (in slot order); ignored once six are listed.
  FamilyNode* AddTukToList(const RuqTukDescription* description, ERShader* faceShader);
  const FamilyList& GetTuksList() const { return m_tuks; }
  FamilyTree& GetFamilyTree() { return m_tree; }
  void FirstUpdate();
  void RefreshRelationship();

  // Cells.
  static int GetRelationIndex(int tuk, int kind);
  static void GetTukIndexNRelationType(int cell, int& tuk, int& kind);
  bool IsRelationValid(int cell) const;
  bool IsRelationActive(int cell) const;
  int GetFirstValidRelationSelected();
  const stRSCRelation& GetRelations() const { return m_relations; }
  int GetCurrentTuk() const { return m_input.tuk; }

 protected:
  // Destroys every listed node and empties the list and the tree.
  void ClearTuks();
  void OnHighlightTuks();
  void OnButtonSelectRelationship();
  void ToggleRelationship(FamilyNode* node, int kind, bool on);
  FamilyNode* GetNode(int tuk) const { return m_tuks.GetNthNode(size_t(tuk < 0 ? kMaxTuks : tuk)); }
  void SetBit(uint32_t& set, int cell, bool on);
  static bool GetBit(uint32_t set, int cell) { return cell >= 0 && cell < kMaxRelations && (set >> cell & 1u) != 0; }

  UIStringGenerator m_tukIcons{"RSC_lvl0Icon_%s", kMaxTuks, 1};
  UIStringGenerator m_tukTitles{"RSC_lvl0_title_%s", kMaxTuks, 1};
  UIStringGenerator m_relationIcons{"RSC_relationshipIcon_%s", kMaxRelations, 1};
  UIStringGenerator m_relationEnables{"RSC_relationshipEnable_%s", kMaxRelations, 1};
  UIStringGenerator m_relationActives{"RSC_relationshipActive_%s", kMaxRelations, 1};
  stRSCInputData m_input;
  FamilyList m_tuks;
  FamilyTree m_tree;
  stRSCRelation m_relations;
};

}  // namespace UI
