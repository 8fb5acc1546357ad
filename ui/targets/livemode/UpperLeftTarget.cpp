/*
 * Drives one Flash movie that shows either the selected person's running action or the
 * relationship with another Neighbor. m_state keeps the two apart: an action starts only from
 * idle, and ShowRelation does nothing during an action. For an action, Refresh polls the selected
 * record for progress, and the speed chosen in the movie is written back to that record. For a
 * relationship, Update runs the timers, while changes of the meter go step by step:
 * NotifyRelationChanged opens the meter, the movie answers that it is ready, and its end reports
 * lead to the next step or to closing.
 */
#include "ui/targets/livemode/UpperLeftTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "base/memory/FPHeap.h"
#include "game/simulator/social/RelationshipManager.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/personmenu/RelationshipUtil.h"

namespace UI {

namespace {

constexpr const char* kUpperLeftPath = "_root.LAR";
constexpr int kUpperLeftAnswerSize = 32;

// Null when nobody is selected or the selected person has no Neighbor; callers must check.
Neighbor* UpperLeftSelectedRecord() {
  cXPerson* person = _globals.GetSelectedPerson();
  return person != nullptr ? person->GetNeighbor() : nullptr;
}

// Null when either side of the pair or the manager is absent, which GetRelationMeterValue turns
// into a neutral 0.
Simulation::Socializing::Relationship* UpperLeftRelationship(Neighbor* other) {
  Neighbor* selected = _gd.GetPlayer().GetSelectedNeighbor();
  Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (selected == nullptr || other == nullptr || relationships == nullptr) return nullptr;
  return relationships->GetRelationship(selected, other, false);
}

}  // namespace

UpperLeftTarget::UpperLeftTarget() {
  BindDefaultFunctors();
  m_name = "UpperLeftTarget";
  UIObjectBaseInit();
  m_moviePath = kUpperLeftPath;
  InstallUpdate(75);
  InstallGetVariableCommand("LAR_exists");
  InstallGetVariableCommand("LAR_longAction_value");
  for (const char* name : {"pvn7_long_action_ready", "LAR_longAction_value", "LAR_meterReady",
                           "LAR_negativeMeterEnd", "LAR_positiveMeterEnd"})
    InstallSetVariableCommand(name);
  InstallGetLocalizableCommand("LAR_tukName");
  InstallGetLocalizableCommand("LAR_relationType");
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

UpperLeftTarget::~UpperLeftTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

void UpperLeftTarget::Call(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kUpperLeftPath, count, args);
}

void UpperLeftTarget::SetVisibility(const char* function, bool visible) {
  if (function == nullptr) return;
  const char* args[] = {visible ? "1" : "0"};
  Call(function, 1, args);
}

// ---- Movie names ----

void UpperLeftTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_long_action_ready") == 0) {
    SetFlashReady(kScreen);
  } else if (std::strcmp(name, "LAR_longAction_value") == 0) {
    // A missing value counts as speed 0.
    OnSetActionSpeed(value != nullptr ? std::atoi(value) : 0);
  } else if (std::strcmp(name, "LAR_meterReady") == 0) {
    OnRelationMeterReady();
  } else if (std::strcmp(name, "LAR_positiveMeterEnd") == 0 ||
             std::strcmp(name, "LAR_negativeMeterEnd") == 0) {
    // Both ends share one handler, since a change through zero ends once on each side of the
    // meter.
    OnRelationMeterEnd();
  }
}

char* UpperLeftTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kUpperLeftAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kUpperLeftAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "LAR_exists") == 0)
    std::strcpy(answer, "loaded");
  else if (std::strcmp(name, "LAR_longAction_value") == 0)
    std::snprintf(answer, kUpperLeftAnswerSize, "%d", int(m_action.speed));
  return answer;
}

unsigned short* UpperLeftTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  if (name != nullptr && std::strcmp(name, "LAR_tukName") == 0) {
    // The name stays empty when there is no other Neighbor or it has no selector.
    const ObjSelector* selector = m_relation.other != nullptr ? m_relation.other->GetSelector() : nullptr;
    if (selector != nullptr) {
      BString2 fullName;
      selector->GetUserFullName(fullName);
      WideStrCopy(text, fullName.c_str());
    }
  } else if (name != nullptr && std::strcmp(name, "LAR_relationType") == 0) {
    const Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
    const auto* tuning =
        relationships != nullptr ? relationships->GetLongTermRelationshipQuickData() : nullptr;
    // Uses the state stored by the last RefreshRelationInfo, so the name changes only when that
    // has run, not as soon as the relationship does.
    const auto* row = m_relation.other != nullptr && tuning != nullptr
                          ? tuning->GetLTRData(Simulation::Socializing::LTR::Names(m_relation.lastState))
                          : nullptr;
    if (m_relation.other == nullptr) {
      WideStrCopy(text, EGlobal::GetNewUIString("DEF_unknown", true).c_str());
    } else if (row != nullptr) {
      const uint32_t key = m_relation.other->IsMale() ? uint32_t(row->maleNameKey)
                                                      : uint32_t(row->femaleNameKey);
      WideStrCopy(text, EGlobal::GetNewUIString(int(key)).c_str());
    }
  }
  // Makes sure the text is terminated before the substitution reads it.
  text[kWideBufferSize - 1] = 0;
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (out != nullptr) WideStrCopy(out, text);
  return out;
}

// ---- The action ----

bool UpperLeftTarget::ActionStart(uint32_t shader, bool slidingBar, bool progressBar) {
  // Besides an idle screen this needs a selected record, because progress is read from it and
  // speed is written to it.
  if (!IsIdleState() || UpperLeftSelectedRecord() == nullptr) return false;
  m_action.slidingBar = slidingBar;
  m_action.progressBar = progressBar;
  m_action.speed = 0;
  m_action.lastProgress = 0;
  // Must come before ShowAction, which does nothing outside the action state.
  m_state = kAction;
  SetActionMeter(0.0f);
  SetActionShaderId(shader);
  // With shader 0 the action starts hidden; Update shows it once SetActionShaderId has supplied a
  // texture.
  if (shader != 0) ShowAction(true);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, true);
  return true;
}

void UpperLeftTarget::SetActionShaderId(uint32_t shader) {
  if (shader == 0) return;
  Install2DObject("texture", shader, 0);
  m_action.iconPending = true;
}

void UpperLeftTarget::ShowAction(bool show) {
  if (!IsActionState()) return;
  SetVisibility(m_action.progressBar ? "Engine_setLongActionVisibility_Flash"
                                     : "Engine_setShortActionVisibility_Flash",
                show);
  m_action.shown = show;
}

// Switches a running action between the long and the short display; false brings up the short one
// rather than hiding the action. Refresh polls progress only while progressBar is set.
void UpperLeftTarget::ShowActionProgressBar(bool show) {
  if (!IsActionState()) return;
  m_action.progressBar = show;
  SetVisibility(show ? "Engine_setLongActionVisibility_Flash"
                     : "Engine_setShortActionVisibility_Flash",
                true);
  m_action.shown = show;
}

void UpperLeftTarget::ActionEnd() {
  if (!IsActionState()) return;
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, false);
  // Hidden while still in the action state, since ShowAction would ignore the call once the state
  // is idle.
  ShowAction(false);
  m_state = kIdle;
}

void UpperLeftTarget::Update() {
  if (IsRelationState()) UpdateRelation(_dt);
  // Catches a texture that arrived while the action was hidden. If the action has ended meanwhile,
  // ShowAction ignores the call and the pending mark is simply dropped.
  if (m_action.iconPending && !m_action.shown) {
    ShowAction(true);
    m_action.iconPending = false;
  }
}

void UpperLeftTarget::Refresh() {
  if (GetSimulator() == nullptr || !IsFlashReady()) return;
  if (IsActionState() && m_action.progressBar) RefreshActionProgress();
}

void UpperLeftTarget::RefreshActionProgress() {
  const Neighbor* record = UpperLeftSelectedRecord();
  if (record == nullptr) return;
  const int16_t value = record->GetNeighborPersonData(kFieldActionProgress);
  // The movie is called only when the value changes. ActionStart sets both the meter and
  // lastProgress to 0, so a first reading of 0 sends nothing.
  if (uint32_t(int32_t(value)) == m_action.lastProgress) return;
  m_action.lastProgress = uint32_t(int32_t(value));
  // Progress counts in thousandths: 250 gives 0.25, while 1500 is held at 1 and a negative value
  // at 0.
  SetActionMeter(std::clamp(float(value) / 1000.0f, 0.0f, 1.0f));
}

void UpperLeftTarget::SetActionMeter(float progress) {
  char text[32];
  std::snprintf(text, sizeof text, "%0.2f", double(progress));
  const char* args[] = {text};
  Call("Engine_setMeter_Flash", 1, args);
}

// Keeps the speed twice: in m_action for GetVariable to give back to the movie, and in the
// selected record. Without a record neither changes.
void UpperLeftTarget::OnSetActionSpeed(int speed) {
  Neighbor* record = UpperLeftSelectedRecord();
  if (record == nullptr) return;
  m_action.speed = speed;
  record->SetNeighborPersonData(kFieldActionSpeed, short(speed));
}

// ---- The relationship ----

float UpperLeftTarget::GetRelationMeterValue(Neighbor* other) {
  const Simulation::Socializing::Relationship* relationship = UpperLeftRelationship(other);
  return relationship != nullptr ? relationship->GetLTR()->GetLiking() / kMaxLiking : 0.0f;
}

void UpperLeftTarget::ShowRelation(bool show, Neighbor* other, bool delayed) {
  if (IsActionState()) return;
  if (show) {
    // Must be worked out before other is overwritten below. Showing the same Neighbor again
    // refreshes the picture but does not open the meter anew.
    const bool changed = m_relation.firstShow || other != m_relation.other;
    SetVisibility("Engine_setRelationshipVisibility_Flash", true);
    // Stops a delayed hide that is still counting down.
    m_relation.hideTimer = 0.0f;
    m_state = kRelation;
    // Set before RefreshRelationInfo, which reads it to choose the texture and the state.
    m_relation.other = other;
    RefreshRelationInfo(true);
    m_relation.meter = GetRelationMeterValue(other);
    SetRelationMeter(m_relation.meter, false, false);
    if (changed) {
      ShowRelationMeter(true);
      m_relation.initialTimer = kInitialMeterSeconds;
    }
    InstallNPCIcon("texture", other);
    m_relation.firstShow = false;
    return;
  }
  // A visible meter without an initial timer means a change is being animated. The hide is then
  // only noted, and OnRelationMeterEnd starts the hide timer when the animation is over.
  if (m_relation.meterVisible && m_relation.initialTimer <= 0.0f)
    m_relation.hideRequested = true;
  else if (!delayed)
    HideRelation(false);
  else
    m_relation.hideTimer = kHideSeconds;
}

// Force hides even outside the relation state, as needed when the other person is deleted.
void UpperLeftTarget::HideRelation(bool force) {
  if (!IsRelationState() && !force) return;
  SetVisibility("Engine_setRelationshipVisibility_Flash", false);
  m_state = kIdle;
  m_relation.Reset();
}

// A timer runs while it is above zero, and the step that takes it to zero or below fires its
// action once.
void UpperLeftTarget::UpdateRelation(float seconds) {
  if (m_relation.hideTimer > 0.0f) {
    m_relation.hideTimer -= seconds;
    if (m_relation.hideTimer <= 0.0f) {
      HideRelation(false);
      // HideRelation has just reset m_relation, so the initial timer must not be handled in the
      // same step.
      return;
    }
  }
  if (m_relation.initialTimer > 0.0f) {
    m_relation.initialTimer -= seconds;
    if (m_relation.initialTimer <= 0.0f) ShowRelationMeter(false);
  }
}

void UpperLeftTarget::RefreshRelationInfo(bool force) {
  Neighbor* selected = _gd.GetPlayer().GetSelectedNeighbor();
  Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
  // State 1 stands in when either Neighbor or the manager is absent.
  int32_t state = 1;
  if (selected != nullptr && m_relation.other != nullptr && relationships != nullptr)
    state = int32_t(relationships->GetCurrentLTR(selected, m_relation.other));
  if (force || state != m_relation.lastState) {
    Install2DObject("relationTexture",
                    RelationshipUtil::GetSingleton()->GetRelationshipShader(m_relation.other), 0);
    Call("Engine_setRelationshipInfo_Flash");
  }
  m_relation.lastState = state;
}

void UpperLeftTarget::NotifyRelationChanged() {
  // A change reported while the meter is open is not animated. The stored meter keeps its old
  // value, so the next report accepted measures the whole difference.
  if (!IsRelationState() || m_relation.meterVisible) return;
  const float value = GetRelationMeterValue(m_relation.other);
  // Nothing to animate: the meter opens for a short look, and UpdateRelation closes it when the
  // initial timer runs out.
  if (value - m_relation.meter == 0.0f) {
    ShowRelationMeter(true);
    m_relation.initialTimer = kInitialMeterSeconds;
    return;
  }
  // True only when the signs are opposite: -0.2 to 0.3 crosses, 0 to 0.3 does not. Both this and
  // lastChange need the old meter value, so they come before it is replaced.
  m_relation.crossing =
      (m_relation.meter < 0.0f && value > 0.0f) || (m_relation.meter > 0.0f && value < 0.0f);
  m_relation.steps = 0;
  m_relation.lastChange = value - m_relation.meter;
  m_relation.meter = value;
  // A zero timer marks the open meter as an animated change, which OnRelationMeterReady and
  // ShowRelation both test.
  m_relation.initialTimer = 0.0f;
  ShowRelationMeter(true);
}

void UpperLeftTarget::OnRelationMeterReady() {
  // The meter is only open for a short look, so there is no change to animate.
  if (m_relation.initialTimer > 0.0f && m_relation.meterVisible) return;
  if (m_relation.crossing) {
    // First step of a crossing: the old side runs down to zero. From -0.2 to 0.3 this sends 0.00
    // to the negative meter and makes steps 1.
    SetRelationMeter(0.0f, true, true);
    ++m_relation.steps;
  } else {
    SetRelationMeter(m_relation.meter, true, false);
  }
  ShowRelationFeedback(true);
}

void UpperLeftTarget::OnRelationMeterEnd() {
  // Second step of a crossing: the first end report finds steps at 1, fills the new side (0.30 on
  // the positive meter in the same example) and makes steps 2, so the next report falls through
  // and closes the meter.
  if (m_relation.crossing && m_relation.steps < 2) {
    SetRelationMeter(m_relation.meter, true, false);
    ++m_relation.steps;
    return;
  }
  ShowRelationMeter(false);
  ShowRelationFeedback(false);
  // Not forced, so the texture and info are sent again only if the change led to another
  // relationship state.
  RefreshRelationInfo(false);
  m_relation.initialTimer = 0.0f;
  m_relation.hideTimer = m_relation.hideRequested ? kHideSeconds : 0.0f;
}

// The text carries only the magnitude; the sign picks the movie function, and a plain 0 goes to
// the negative meter. With useStoredSign and value 0 the side opposite to m_relation.meter is
// chosen: the meter already holds the new value, so its opposite is the side being left.
void UpperLeftTarget::SetRelationMeter(float value, bool animate, bool useStoredSign) {
  char magnitude[32];
  std::snprintf(magnitude, sizeof magnitude, "%.2f", double(std::fabs(value)));
  const char* args[] = {magnitude, animate ? "1" : "0"};
  // The old side empties first: while crossing the meter keeps the stored (old) sign.
  const bool positive = (useStoredSign && m_relation.meter < 0.0f) || value > 0.0f;
  Call(positive ? "Engine_setPositiveMeter_Flash" : "Engine_setNegativeMeter_Flash", 2, args);
}

void UpperLeftTarget::ShowRelationMeter(bool show) {
  // Skips repeated calls, so the movie is told only when the visibility really changes.
  if (show == m_relation.meterVisible) return;
  SetVisibility("Engine_setRelationshipMeterVisibility_Flash", show);
  m_relation.meterVisible = show;
}

// The sign of lastChange picks the feedback, so it must stay unchanged between showing and hiding,
// or the wrong one would be hidden.
void UpperLeftTarget::ShowRelationFeedback(bool show) {
  if (m_relation.lastChange > 0.0f)
    SetVisibility("Engine_setPositiveFeedback_Flash", show);
  else if (m_relation.lastChange < 0.0f)
    SetVisibility("Engine_setNegativeFeedback_Flash", show);
}

// Drops the relationship when its other person is deleted, so that m_relation.other is not used
// afterwards. The cast gives null for a null pointer or an object that is no cXPerson, and both
// are ignored.
void UpperLeftTarget::NotifyTukDeletion(const cXObject* person) {
  const auto* tuk = dynamic_cast<const cXPerson*>(person);
  if (tuk != nullptr && m_relation.other != nullptr && tuk->GetNeighbor() == m_relation.other)
    HideRelation(true);
}

}  // namespace UI
