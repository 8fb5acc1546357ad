// The person-from-parents screen ("GEN", screen 4, movie "_root.GEN"): the player picks a father
// and a mother among the household's adults and elders, the baby's gender and age, and makes the
// child by the parents' genes as often as wanted; the child stands in the family view as a new
// member, each new make replacing the last. Done keeps it (with a portrait), back removes it again.
//
// Movie names: gets "GEN_exists", "GEN_nbTuks_males", "GEN_nbTuks_females", "GEN_lvl2_selected",
// "GEN_idSelected_gender", "GEN_lvl3_selected", "GEN_idSelected_evolution"; sets
// "pvn7_genetics_ready", "GEN_Highlight", "GEN_Choice", "GEN_Back", "GEN_mouseOver",
// "GEN_mouseOut"; images "GEN_lvl0Icon_0..3" (fathers), "GEN_lvl1Icon_0..3" (mothers),
// "tukGen_father", "tukGen_mother". The movie names "lvl0_<n>" a father, "lvl1_<n>" a mother,
// "lvl2_<n>" a gender, "lvl3_<n>" an age, "lvl4_.." make, "lvl5_.." done; a negative number leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"

class RuqTukDescription;

namespace UI {

class CreateAFamilyView;

class CreateATukFromParentsTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 4;
  static constexpr int kMaxParents = 4;
  static constexpr int kAnswerSize = 32;
  // The camera focus that shows the made child.
  static constexpr int kFocusChild = 4;
  enum eGENControls : int32_t {
    kFather = 0,
    kMother = 1,
    kBabyGender = 2,
    kBabyAge = 3,
    kMake = 4,
    kDone = 5,
    kOther = 6,
  };
  struct stGENStatus {
    int32_t father = -1;  // household slots; -1 none
    int32_t mother = -1;
    int32_t child = -1;   // -1 until a child is made
    int32_t gender = 0;
    int32_t age = 0;
    bool babyOptionsShown = false;
    uint32_t genderFlags = 0x1000;
    uint32_t ageFlags = 0x02;
  };

  explicit CreateATukFromParentsTarget(CreateAFamilyView* view);
  ~CreateATukFromParentsTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  void Update() override;
  void Draw(ERC* rc) override;
  void UpdateFromFlash(const char* value) override;
  void OnButtonSelect(const char* value) override;

  void FirstUpdate();
  const stGENStatus& GetStatus() const { return m_status; }
  const std::vector<int>& GetFathers() const { return m_fathers; }
  const std::vector<int>& GetMothers() const { return m_mothers; }
  const RuqTukDescription& GetChildDescription() const { return *m_child; }

  // The age flags of an age choice (0 and 1 a child); 0 for a choice that changes nothing.
  static uint32_t AgeFlagsOfChoice(int choice);
  // The gender flags of a gender choice; 0 for a choice that changes nothing.
  static uint32_t GenderFlagsOfChoice(int choice);

 private:
  void InitParentsIcon();
  void ShowBabyOptions();
  void OnButtonSelectRunGenetics();
  void OnButtonDone();
  void OnButtonLeave();
  const RuqTukDescription* GetSlotDescription(int slot) const;
  bool IsViewLoading() const;

  CreateAFamilyView* m_view;
  std::unique_ptr<RuqTukDescription> m_child;
  std::vector<int> m_fathers;
  std::vector<int> m_mothers;
  UIStringGenerator m_fatherIcons{"GEN_lvl0Icon_%s", kMaxParents, 1};
  UIStringGenerator m_motherIcons{"GEN_lvl1Icon_%s", kMaxParents, 1};
  int m_control = kOther;
  int m_controlNumber = 0;
  stGENStatus m_status;
};

}  // namespace UI
