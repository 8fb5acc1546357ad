/*
 * Lets the simulation reach the live-mode screens without holding on to them. Two adapter objects
 * implement the simulation's HUD interfaces, and each forwarded call fetches its screen anew from
 * the in-game arbiter; when the arbiter or the screen is absent, the call is dropped or answered
 * with false. AddLiveModeHooks registers the adapters along with callbacks for funds, dialog
 * notifications and the super-mood start, and RemoveLiveModeHooks takes the HUD services, the
 * notification callback and the super-mood callback out again.
 */
#include "ui/targets/livemode/LiveModeHooks.h"

#include <memory>

#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/MenuIcons.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/H2DTarget.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/livemode/TNSTarget.h"
#include "ui/targets/livemode/UpperLeftTarget.h"
#include "ui/targets/town/LifetimeHappinessTarget.h"

namespace {

// Null outside a level, where there is no arbiter, and also when the arbiter has no panel, so
// callers test the result once for both cases. The shared pointer keeps the panel alive for the
// length of the call made on it.
std::shared_ptr<UI::LiveModeTarget> LiveModePanel() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr ? arbiter->GetLiveMode() : nullptr;
}

std::shared_ptr<UI::UpperLeftTarget> LiveModeActionPanel() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr ? arbiter->GetAction() : nullptr;
}

// The live-mode panel and the notification screen through the arbiter's getters.
class LiveModeScreens : public LiveModeHUD {
 public:
  void NotifySimulatorSpeedChanged(uint32_t state) override {
    if (std::shared_ptr<UI::LiveModeTarget> panel = LiveModePanel())
      panel->NotifySimulatorSpeedChanged(state);
  }
  bool CanShowMoodlets() override { return LiveModePanel() != nullptr; }
  bool AddMoodlet(uint32_t id, uint32_t shader, int change, uint32_t period,
                  const unsigned short* name, bool positive) override {
    // False covers two cases the caller can't tell apart: there is no panel, or the panel refused
    // the moodlet.
    std::shared_ptr<UI::LiveModeTarget> panel = LiveModePanel();
    return panel != nullptr && panel->AddMoodlet(id, shader, change, period, name, positive);
  }
  void DeleteMoodlet(uint32_t id) override {
    if (std::shared_ptr<UI::LiveModeTarget> panel = LiveModePanel()) panel->DeleteMoodlet(id);
  }
  void UpdateMoodlet(uint32_t id, uint32_t period) override {
    if (std::shared_ptr<UI::LiveModeTarget> panel = LiveModePanel())
      panel->UpdateMoodlet(id, period);
  }
  void AddNotification(const UI::stTNSParams& params) override {
    const InGameTarget* arbiter = _gd.GetInGameTarget();
    if (std::shared_ptr<UI::TNSTarget> tns = arbiter != nullptr ? arbiter->GetTNS() : nullptr)
      tns->AddToQueue(params);
  }
  // In a level only (the arbiter exists); closing the window ends the game challenge.
  void ShowLifetimeHappinessWindow() override {
    if (_gd.GetInGameTarget() == nullptr) return;
    // The functor is a member and not a local, so it still exists after this method returns and
    // the window is open. It is bound again at each showing, always to the same method.
    m_endChallenge = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this,
                                 &LiveModeScreens::EndChallenge);
    UI::LifetimeHappinessTarget::GetSingleton()->ShowWindow(UI::kLifetimeHappinessMilestone,
                                                           m_endChallenge);
  }
  void EndChallenge() { StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAIN_MENU); }

 private:
  CBFunctor0 m_endChallenge;
};

// The action queue's view of the HUD: the upper-left panel.
class LiveModeActionQueue : public ActionQueueHUD {
 public:
  // Asks for a different screen than HasActionScreen does, so one answer doesn't imply the other.
  bool HUDScreenExists() override { return _gd.GetH2DTarget() != nullptr; }
  bool HasActionScreen() override { return LiveModeActionPanel() != nullptr; }
  uint32_t GetShaderForActionQueue(const Interaction& action) override {
    ERShader* thumbnail = nullptr;
    // The leading :: picks the free function; without it the name would resolve to this method,
    // which takes a single argument.
    const uint32_t icon = ::GetShaderForActionQueue(&action, &thumbnail);
    // A person's picture comes with a reference of its own; the icon is its id, and the person's
    // selector keeps the picture.
    if (thumbnail != nullptr) thumbnail->DelRef();
    return icon;
  }
  void ActionStart(uint32_t icon, bool showSlidingBar, bool showIconProgress) override {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel())
      panel->ActionStart(icon, showSlidingBar, showIconProgress);
  }
  void ActionEnd() override {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel()) panel->ActionEnd();
  }
  void ShowRelation(bool show, cXObject* other, bool immediately) override {
    // The panel works with neighbour records, not objects. A null object or one that is not a
    // person gives a null record, and the call still goes through, so hiding works without a
    // person.
    auto* person = dynamic_cast<cXPerson*>(other);
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel())
      panel->ShowRelation(show, person != nullptr ? person->GetNeighbor() : nullptr, immediately);
  }
  void ShowActionSlider(bool show) override {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel())
      panel->ShowActionSilder(show);
  }
  void ShowActionProgressBar(bool show) override {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel())
      panel->ShowActionProgressBar(show);
  }
  void NotifyTukDeletion(const cXObject* person) override {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel())
      panel->NotifyTukDeletion(person);
  }
  void NotifyRelationChanged() override {
    if (std::shared_ptr<UI::UpperLeftTarget> panel = LiveModeActionPanel())
      panel->NotifyRelationChanged();
  }
};

// The services receive the addresses of these two objects, so they have static storage and outlast
// every screen.
LiveModeScreens s_liveModeScreens;
LiveModeActionQueue s_liveModeActionQueue;

}  // namespace

// A null household is allowed and skips just the funds callback; the other services are installed
// either way.
void AddLiveModeHooks(HouseholdServices* household) {
  SetLiveModeHUD(&s_liveModeScreens);
  SetActionQueueHUD(&s_liveModeActionQueue);
  if (household != nullptr) household->fundsChanged = &InGameTarget::NotifyFamilyFundChanged;
  // A behaviour's dialog of the notification kind goes to the notification screen.
  QueltDialogPrimitive::sHooks.addNotification = [](int kind, const BString2& text,
                                                    uint32_t shader) {
    const InGameTarget* arbiter = _gd.GetInGameTarget();
    std::shared_ptr<UI::TNSTarget> tns = arbiter != nullptr ? arbiter->GetTNS() : nullptr;
    // False tells the dialog code that no notification was queued; true means that the screen was
    // there and got it.
    if (tns == nullptr) return false;
    UI::stTNSParams params;
    params.kind = kind;
    params.rawText = text.c_str();
    // A shader of 0 means that the dialog brought no icon. The placeholder then fills both icon
    // places, since the second is a copy of the first.
    params.firstIcon = shader != 0 ? shader : UIObjectBase::get_placeholder_shader_id();
    params.secondIcon = params.firstIcon;
    tns->AddToQueue(params);
    return true;
  };
  UISimulatorSupport::s_superMoodStart = [] {
    // Looked up at each call and not captured, so the callback stays valid when the panel is
    // destroyed or created later; without a panel the default start applies.
    const std::shared_ptr<UI::LiveModeTarget> panel = LiveModePanel();
    return panel != nullptr ? panel->GetSuperMoodStartValue()
                            : UISimulatorSupport::kDefaultSuperMoodStart;
  };
}

void RemoveLiveModeHooks() {
  // Clears whatever is registered at this moment, without checking that it is the adapter from
  // this code.
  SetLiveModeHUD(nullptr);
  SetActionQueueHUD(nullptr);
  UISimulatorSupport::s_superMoodStart = nullptr;
  QueltDialogPrimitive::sHooks.addNotification = nullptr;
}
