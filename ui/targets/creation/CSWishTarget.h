// The lifetime-wish panel of the person-creation screen: every lifetime wish of the wishes database,
// four to a page with icon, name and description; the chosen wish goes to the 3D view at once,
// which stores it in the edited description.
#pragma once

#include <cstdint>

#include "game/simulator/goals/WishesManager.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/creation/CSLevel2Base.h"

namespace UI {

class CSWishTarget : public CSLevel2Base, public MultiPageTargetBase {
 public:
  static constexpr int kPageSize = 4;
  static constexpr int kBufferSlots = 8;
  struct stCSWishStatus {
    int32_t number = 0;
    int32_t selected = -1;  // the selected wish's item index, -1 for none
  };
  // A wish's name and description keys by its event identifier.
  struct stLTWishExtraData {
    uint16_t eventId;
    char nameKey[64];
    char descriptionKey[64];
  };
  static constexpr int kExtraDataRows = 23;
  static const stLTWishExtraData kLTWishExtraData[kExtraDataRows];

  CSWishTarget();
  ~CSWishTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char* name) override;
  void OnLoad() override;
  void OnExit() override;

  unsigned GetTotalInPages() const override;
  void RefreshPage() override;

  const stCSWishStatus& GetStatus() const { return m_status; }
  const Simulation::WishesManager& GetWorkingWishes() const { return m_wishes; }
  // The row of an event identifier, or null.
  static const stLTWishExtraData* FindExtraData(uint16_t eventId);

 private:
  void TakeNumber(const char* name);
  void FirstUpdate();
  void RefreshSelectedIcon();
  // The wish of an item index, invalid for none.
  static Wishes::LifetimeWish GetWish(uint32_t index);
  // The localised name (or description) of an item index; empty for none.
  static ELocString GetWishText(uint32_t index, bool description);

  Simulation::WishesManager m_wishes;
  stCSWishStatus m_status;
  UIStringGenerator m_names{"CS1_lifeTimeWish_%s", kBufferSlots, 1};
  UIStringGenerator m_selectedFlags{"CS1_lifeTimeWish_selected_%s", kBufferSlots, 1};
  UIStringGenerator m_icons{"CS1_wishIcon_%s", kBufferSlots, 1};
  UIStringGenerator m_titles{"CS1_title_item_%s", kBufferSlots, 1};
  UIStringGenerator m_infos{"CS1_infos_item_%s", kBufferSlots, 1};
};

}  // namespace UI
