// The traits panel of the person-creation screen: a category row (a custom set, six archetypes, a
// random set), the person's five trait slots and a paged list of the 48 choosable traits, five to a
// page, narrowed by one of four filters. Choices change a working copy of the person's traits,
// which goes to the 3D view; a newly chosen trait plays its personality animation there.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/goals/TraitManager.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/creation/CSLevel2Base.h"
#include "ui/targets/creation/CSTraitTable.h"

namespace UI {

class CSTraitTarget : public CSLevel2Base, public MultiPageTargetBase {
 public:
  static constexpr int kPageSize = 5;
  static constexpr int kBufferSlots = 10;
  static constexpr int kMySlots = 5;
  static constexpr int kNumFilters = 5;  // 0 all traits, 1 to 4 one filter
  static constexpr uint32_t kFirstTraitCode = 0x11000000u;
  static constexpr int kTutorialTraits = 30;
  enum eControlKinds : int32_t {
    kKindNone = 0,
    kKindEntry = 1,
    kKindCategory = 2,
    kKindMyTrait = 3,
    kKindFilter = 4,
    kKindTrait = 5,
  };
  struct stCSTraitStatus {
    int32_t kind = kKindNone;
    int32_t number = 0;
    int32_t filter = 0;
    int32_t myTrait = 0;
  };
  using stCSTrait = CSTraitTable::stCSTrait;

  CSTraitTarget();
  ~CSTraitTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char* name) override;
  void OnMouseOver(const char* name) override;
  void OnMouseOut() override { m_pointerKind = kKindNone; }
  void OnLoad() override;
  void OnExit() override;

  unsigned GetTotalInPages() const override;
  void RefreshPage() override;

  // The trait row at an index of a filter's list; null outside.
  const stCSTrait* GetTrait(int filter, uint32_t index) const;
  // Whether a trait (a code, or with byListIndex the current filter's row at that index) may be
  // chosen: it has data, the person is old enough for it and the working traits accept it.
  bool IsEnabled(uint32_t value, bool byListIndex) const;
  void AddArchetypeTraits(uint32_t id);
  void AddRandomizedTraits();

  const stCSTraitStatus& GetStatus() const { return m_status; }
  int32_t GetPointerKind() const { return m_pointerKind; }
  const Simulation::TraitManager& GetWorkingTraits() const { return m_traits; }
  int GetFilterLength(int filter) const {
    return filter >= 0 && filter < kNumFilters ? int(m_filters[filter].size()) : 0;
  }

 private:
  void UpdateCurrentStatus(const char* name);
  void OnHighlightCat();
  void OnHighlightMyTrait();
  void OnHighlightFilter();
  void OnButtonSelectCat();
  void OnButtonSelectTrait();
  void InitMyTraits();
  void RefreshMyTraits();
  void GiveTraitsToView();
  void SetTraitShader(const char* name, uint32_t index, int filter);
  void SetTraitShader(const char* name, uint32_t code);
  // The title (part 0) or text (part 1) of the information panel for item n, into out.
  void OnGetInfoPanel(int part, int n, unsigned short* out) const;

  Simulation::TraitManager m_traits;
  std::vector<const stCSTrait*> m_filters[kNumFilters];
  stCSTraitStatus m_status;
  int32_t m_pointerKind = kKindNone;
  UIStringGenerator m_myIcons{"CS1_myTraitIcon_%s", kMySlots, 1};
  UIStringGenerator m_icons{"CS1_traitIcon_%s", kBufferSlots, 1};
  UIStringGenerator m_names{"CS1_traitName_%s", kBufferSlots, 1};
  UIStringGenerator m_enabled{"CS1_traitEnable_%s", kBufferSlots, 1};
  UIStringGenerator m_titles{"CS1_title_item_%s", kBufferSlots, 1};
  UIStringGenerator m_infos{"CS1_infos_item_%s", kBufferSlots, 1};
  UIStringGenerator m_valid{"CS1_traitValid_%s", CSTraitTable::kNumTraits, 1};
  UIStringGenerator m_archetypeEnabled{"CS1_archetypeEnable_%s", CSTraitTable::kNumEntries, 1};
};

}  // namespace UI
