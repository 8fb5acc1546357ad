// The opportunity offer (screen 12, "PPO", movie "_root.PPO"): a pop-up that shows an opportunity's
// title and text with its icon and the selected Tuk's portrait, and hands the number of the button
// the player chooses (0 accepts) to the result callback the in-game arbiter holds; the arbiter
// closes it afterwards. While it is open it holds every controller command.
//
// Movie names: gets "PPO_exists"; sets "pvn7_popup_opportunities_ready", "PPO_Choice";
// localizable "PPO_title", "PPO_description"; images "tukIcon", "opportunityIcon".
#pragma once

#include <cstdint>

#include "ui/core/CBFunctor.h"
#include "ui/core/UIObjectBase.h"

namespace UI {

class OpportunityTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 12;
  // Texts are copied into buffers of this many characters and cut one short of it.
  static constexpr int kTextSize = 4096;

  struct stOpportunityInfo {
    unsigned short title[kTextSize] = {};
    unsigned short text[kTextSize] = {};
  };

  // Copies both texts (null is empty) and keeps the callback (not owned: the arbiter's).
  OpportunityTarget(uint32_t icon, const unsigned short* title, const unsigned short* text,
                    const CBFunctor1<int>& result);
  ~OpportunityTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  // Calls the result callback with the button when it is bound, then asks to be closed.
  void OnButtonSelect(int button);

  const stOpportunityInfo& GetInfo() const { return m_info; }
  uint32_t GetIcon() const { return m_icon; }

 private:
  stOpportunityInfo m_info;
  uint32_t m_icon = 0;
  const CBFunctor1<int>& m_result;
};

}  // namespace UI
