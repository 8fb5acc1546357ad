/*
 * Runs the live-mode HUD movie: mood bar, moodlets, wishes, funds, happiness points, speed and the
 * head portrait. Changes from the simulation mostly land in node lists and flags, and Refresh
 * later turns those into movie calls, with countdowns measured in elapsed seconds. The movie talks
 * back through SetVariable and fetches texts through GetVariable and GetLocalizable. Refresh does
 * nothing until the movie has reported ready, which also triggers the first fill. Moodlet and wish
 * nodes belong to the list that accepted them; a refused node stays with the caller.
 */
#include "ui/targets/livemode/LiveModeTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ETuks3DHead.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/goals/WishPanelService.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UITextFormatting.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/core/stTRCParams.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/town/TukSwitcherTarget.h"
#include "ui/targets/livemode/PieMenu.h"

namespace UI {

namespace {

constexpr const char* kLiveModePath = "_root.HLM";
// The movie's game-drawn control that shows the selected Tuk's head.
constexpr const char* kPortraitControl = "tukHud";
constexpr int kLiveModeAnswerSize = 32;
// The quick-data language whose hours are shown without the "SM1_Hour" suffix.
constexpr int kLiveModeNoHourSuffixLanguage = 3;
// Delete animations: 1 and 3 and above are sent as 2.
constexpr uint32_t kLiveModeDeleteAnimation = 2;

// Matches by prefix and writes n on a match only. For "HLM_moodName_2" with the prefix
// "HLM_moodName_", the 13 characters before the digit match and the index is read at position 13.
bool LiveModeNumberAfter(const char* name, const char* prefix, int* n) {
  const size_t length = std::strlen(prefix);
  if (std::strncmp(name, prefix, length) != 0) return false;
  *n = UIObjectBase::GetVariableIndexAt(name, unsigned(length));
  return true;
}

// Needs a terminated buffer of kWideBufferSize elements. Text that doesn't fit is cut, the end is
// always terminated, and a null text adds nothing.
void LiveModeAppendWide(unsigned short* out, const unsigned short* text) {
  size_t at = 0;
  while (at < size_t(UIObjectBase::kWideBufferSize - 1) && out[at] != 0) ++at;
  for (size_t i = 0; text != nullptr && text[i] != 0 && at < size_t(UIObjectBase::kWideBufferSize - 1);
       ++i)
    out[at++] = text[i];
  out[at] = 0;
}

void LiveModeAppendAscii(unsigned short* out, const char* text) {
  unsigned short wide[64] = {};
  // The cast to unsigned char keeps bytes above 127 from being sign-extended into large wide
  // values. At most 63 characters are taken, which leaves the last element as terminator.
  for (int i = 0; i < 63 && text[i] != 0; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  LiveModeAppendWide(out, wide);
}

// The wide text as UTF-8 in an answer of at most 32 bytes from the movie heap.
char* LiveModeUtf8Answer(const unsigned short* text) {
  char* answer = static_cast<char*>(TuksKelMalloc(kLiveModeAnswerSize));
  if (answer == nullptr) return nullptr;
  // One 16-bit unit needs at most three bytes in UTF-8, and one more byte holds the terminator.
  char converted[UIObjectBase::kWideBufferSize * 3 + 1] = {};
  UCS2ToUTF8(text, -1, converted);
  size_t length = std::strlen(converted);
  if (length > size_t(kLiveModeAnswerSize - 1)) {
    // Cuts at a character boundary. If byte 31 is the second byte of a character that starts at
    // byte 30, the loop steps back to 30 and the whole character is dropped instead of leaving
    // half of it in the answer.
    length = kLiveModeAnswerSize - 1;
    while (length > 0 && (static_cast<unsigned char>(converted[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(answer, converted, length);
  answer[length] = 0;
  return answer;
}

// Accepts the result of SelectedRecord directly, so callers have one null check for both a missing
// person and a missing manager.
Simulation::WishesManager* LiveModeWishes(Neighbor* record) {
  return record != nullptr ? record->GetWishesManager() : nullptr;
}

// The panel as the persons' wishes see it.
class LiveModeWishPanel : public WishPanelService {
 public:
  explicit LiveModeWishPanel(LiveModeTarget* screen) : m_screen(screen) {}
  bool AddPendingWish(const Wishes::NodeIdentifier& identifier, uint32_t shader, uint32_t points,
                      const BString2& name) override {
    return m_screen->AddPendingWish(identifier, shader, points, name);
  }
  void DeletePendingWish(const Wishes::NodeIdentifier& identifier) override {
    m_screen->DeletePendingWish(identifier);
  }
  void DeleteCurrentWish(const Wishes::NodeIdentifier& identifier, uint32_t reason) override {
    m_screen->DeleteCurrentWish(identifier, reason);
  }
  bool AddToCurrentWishList(const Wishes::NodeIdentifier& identifier, uint32_t shader,
                            uint32_t points, const BString2& name) override {
    // The panel's AddToCurrentWishList returns nothing, so growth of the list is the sign that it
    // took the node and now owns it.
    const int before = m_screen->GetCurrentWishes().Size();
    auto* node = new WishNode(identifier, shader, points, name);
    // With notify false neither the sound nor the redraw of the slots is requested; the new wish
    // shows up with the next redraw, such as ResetAllCurrentWishes.
    m_screen->AddToCurrentWishList(node, false);
    if (m_screen->GetCurrentWishes().Size() > before) return true;
    delete node;  // refused: the list did not take it
    return false;
  }
  void ResetAllCurrentWishes() override { m_screen->ResetAllCurrentWishes(); }
  void NotifyLTWishChanged() override { m_screen->NotifyLTWishChanged(); }
  void NotifyLTWishCompleted() override { m_screen->NotifyLTWishCompleted(); }
  BString2 MoneyText(int amount, bool plain) override {
    StackString2<256> text;
    GetMoneyString(amount, text, plain ? kMoneyNoSymbol : kMoneyWithSymbol);
    return BString2(text.c_str());
  }
  BString2 CategoryName(int targetType, int value) override {
    const ELocString name = _globals.GetWishesCategoryString(targetType, value);
    return BString2(name.c_str());
  }
  uint32_t ObjectIcon(ObjSelector* selector) override {
    return UISimulatorSupport::GetObjectIconFromSelector(selector);
  }

 private:
  LiveModeTarget* m_screen;
};

}  // namespace

// ---- Life cycle ----

LiveModeTarget::LiveModeTarget() {
  // Starts the clock at creation, so the first Refresh measures from here and not from an unset
  // time.
  m_lastRefresh = GameTime::Now();
  BindDefaultFunctors();
  m_name = "LiveModeTarget";
  UIObjectBaseInit();
  m_moviePath = kLiveModePath;
  // A name has to be installed here and also handled in GetVariable, SetVariable or
  // GetLocalizable; a new one needs both places.
  for (const char* name : {"HLM_exists", "HLM_moneyUpdate", "HLM_pointsUpdate", "HLM_wishNum"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kSlots; ++i) InstallGetVariableCommand(m_wishDescriptions[i]);
  for (const char* name :
       {"pvn7_hud_live_mode_ready", "HLM_Choice", "HLM_addWish", "HLM_deleteWish",
        "HLM_superMoodValue", "HLM_textureWish", "HLM_outroFinished", "HLM_introFinished",
        "HLM_mouseOver", "HLM_mouseOut", "HLM_canDeleteWish"})
    InstallSetVariableCommand(name);
  for (const char* name : {"HLM_pendingWishName", "HLM_pendingWishPoints", "HLM_lifeTimeWishName"})
    InstallGetLocalizableCommand(name);
  for (int i = 0; i < kSlots; ++i) {
    InstallGetLocalizableCommand(m_moodNames[i]);
    InstallGetLocalizableCommand(m_moodPoints[i]);
  }
  for (int i = 0; i < kSlots; ++i) {
    InstallGetLocalizableCommand(m_wishNames[i]);
    InstallGetLocalizableCommand(m_wishPoints[i]);
  }
  if (IsBound()) {
    // Bound to this object, so the portrait is drawn from whatever person is selected at the time
    // of drawing, with no person stored here.
    auto* portrait = new UIUserDrawCBTable::DrawFunctor(
        makeFunctor(static_cast<UIUserDrawCBTable::DrawFunctor*>(nullptr), *this,
                    &LiveModeTarget::Draw3DPortraitCallback));
    InstallUserDraw(kPortraitControl, portrait);
  }
  // Loaded after the names and the draw callback are installed, so they are in place when the
  // movie starts asking for them.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  m_wishPanel = std::make_unique<LiveModeWishPanel>(this);
  // The earlier service is remembered so that the destructor can put it back.
  m_previousWishPanel = SetWishPanelService(m_wishPanel.get());
}

LiveModeTarget::~LiveModeTarget() {
  // Restores the earlier service only while this panel's own is still installed; a service set by
  // someone else in the meantime is left alone.
  if (GetWishPanelService() == m_wishPanel.get()) SetWishPanelService(m_previousWishPanel);
  m_moodlets.Clear();
  m_pending.Clear();
  m_current.Clear();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

// ---- Movie calls ----

void LiveModeTarget::Call(const char* function, int count, const char** args) {
  // The single way to the movie's Engine_ functions; the other call helpers build text arguments
  // and end here.
  KelViewer_CallFunction(function, nullptr, kLiveModePath, count, args);
}

void LiveModeTarget::CallOne(const char* function, const char* value) {
  const char* args[] = {value};
  Call(function, 1, args);
}

// The slot is sent as decimal text ahead of the value. Slots count from 0, as in the loops over
// kSlots.
void LiveModeTarget::CallSlot(const char* function, int slot, const char* value) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", slot);
  const char* args[] = {number, value};
  Call(function, 2, args);
}

void LiveModeTarget::PlaySound(const char* name) const {
  UISimulatorSupport::play_sound(EResourceManager::CalcId(name, true));
}

// Null when nobody is selected. Callers also have to expect a person without a record, which gives
// null as well.
Neighbor* LiveModeTarget::SelectedRecord() {
  cXPerson* person = _globals.GetSelectedPerson();
  return person != nullptr ? person->GetNeighbor() : nullptr;
}

// ---- Movie names ----

void LiveModeTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // A missing value counts as 0, so the handlers that take a number get slot 0 or status 0 in that
  // case.
  const int number = value != nullptr ? std::atoi(value) : 0;
  if (std::strcmp(name, "pvn7_hud_live_mode_ready") == 0) {
    // Ready is set before the first fill, because ResetAllCurrentWishes, the last step of
    // FirstUpdate, returns at once while the movie is not ready.
    SetFlashReady(kScreen);
    FirstUpdate();
    // A speed told before the movie was up reaches it now.
    if (m_speedState >= 0) NotifySimulatorSpeedChanged(uint32_t(m_speedState));
  } else if (std::strcmp(name, "HLM_Choice") == 0) {
    OnMouseClick(value != nullptr ? value : "");
  } else if (std::strcmp(name, "HLM_addWish") == 0) {
    OnAddCurrentWish();
  } else if (std::strcmp(name, "HLM_deleteWish") == 0) {
    OnDeleteCurrentWish(number);
  } else if (std::strcmp(name, "HLM_superMoodValue") == 0) {
    const float start = value != nullptr ? float(std::atof(value)) : -1.0f;
    // Values outside 0 to 1 leave the old start in place, and so does a missing value, which
    // becomes -1. Text without a number reads as 0 and is accepted.
    if (start >= 0.0f && start <= 1.0f) m_superMoodStart = start;
  } else if (std::strcmp(name, "HLM_textureWish") == 0) {
    OnRefreshWishTexture(unsigned(number));
  } else if (std::strcmp(name, "HLM_outroFinished") == 0) {
    const InGameTarget* arbiter = _gd.GetInGameTarget();
    // The switcher's screen is loaded when the movie reports that its closing clip is over, not
    // when the clip is started.
    if (UI::TukSwitcherTarget* switcher = arbiter != nullptr ? arbiter->GetTukSwitcher() : nullptr)
      switcher->LoadScreen();
  } else if (std::strcmp(name, "HLM_mouseOver") == 0) {
    // While this flag is set, RefreshPendingWishes stops its countdowns, so the wish under the
    // pointer neither changes nor loses its description.
    SetFlag(kPointerOver);
  } else if (std::strcmp(name, "HLM_mouseOut") == 0) {
    ClearFlag(kPointerOver);
  } else if (std::strcmp(name, "HLM_canDeleteWish") == 0) {
    OnSetCurrentWishStatus(number);
  }
}

char* LiveModeTarget::GetVariable(const char* name) {
  if (name != nullptr && std::strcmp(name, "HLM_moneyUpdate") == 0) {
    unsigned short text[kWideBufferSize] = {};
    // The sign is dropped, since the movie has already been told by separate win and loss calls
    // which way the money went.
    makeMoneyString(std::abs(m_funds.delta), text, false);
    return LiveModeUtf8Answer(text);
  }
  if (name != nullptr && std::strcmp(name, "HLM_pointsUpdate") == 0) {
    unsigned short text[kWideBufferSize] = {};
    makeMoneyString(m_points.delta, text, false);
    return LiveModeUtf8Answer(text);
  }
  // Allocated after the two names above have returned, because LiveModeUtf8Answer allocates its
  // own block. A block made earlier would be lost on those paths.
  char* answer = static_cast<char*>(TuksKelMalloc(kLiveModeAnswerSize));
  if (answer == nullptr) return nullptr;
  // Zeroed, so an unknown or null name is answered with an empty string.
  std::memset(answer, 0, kLiveModeAnswerSize);
  if (name == nullptr) return answer;
  int index = 0;
  if (std::strcmp(name, "HLM_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "HLM_wishNum") == 0) {
    std::snprintf(answer, kLiveModeAnswerSize, "%d", m_current.Size());
  } else if (LiveModeNumberAfter(name, "HLM_wishDescription", &index)) {
    // Tells the movie whether the slot holds a wish, as "1" or "0", not the wish's text.
    std::strcpy(answer, m_current.GetNthWish(index) != nullptr ? "1" : "0");
  }
  return answer;
}

unsigned short* LiveModeTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  // The append helper looks for the terminator first, so the first element has to be 0 before
  // anything is added. An empty slot or unknown name then stays an empty text.
  text[0] = 0;
  int i = 0;
  if (name != nullptr) {
    if (std::strcmp(name, "HLM_pendingWishName") == 0) {
      if (const WishNode* node = m_pending.GetCurrent()) LiveModeAppendWide(text, node->name.c_str());
    } else if (std::strcmp(name, "HLM_pendingWishPoints") == 0) {
      OnGetWishPoints(m_pending.GetCurrent(), text);
    } else if (std::strcmp(name, "HLM_lifeTimeWishName") == 0) {
      // The selected person's lifetime wish, in its short form, once one is chosen.
      const Simulation::WishesManager* wishes = LiveModeWishes(SelectedRecord());
      // HasLifetimeWish is not enough here: the name is given only once the wish has been chosen.
      if (wishes != nullptr && wishes->IsLifetimeWishChosen())
        LiveModeAppendWide(text, wishes->GetLifetimeWishDescription(false).c_str());
    } else if (LiveModeNumberAfter(name, "HLM_moodName_", &i)) {
      if (const MoodletNode* node = m_moodlets.GetNthMoodlet(i)) LiveModeAppendWide(text, node->name);
    } else if (LiveModeNumberAfter(name, "HLM_moodPoints_", &i)) {
      OnGetMoodletPoints(i, text);
    } else if (LiveModeNumberAfter(name, "HLM_wishName_", &i)) {
      if (const WishNode* node = m_current.GetNthWish(i)) LiveModeAppendWide(text, node->name.c_str());
    } else if (LiveModeNumberAfter(name, "HLM_wishPoints_", &i)) {
      OnGetWishPoints(m_current.GetNthWish(i), text);
    }
  }
  text[kWideBufferSize - 1] = 0;
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  // A full-size buffer is allocated whatever the text's length; if that fails, the movie gets
  // null.
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (out != nullptr) WideStrCopy(out, text);
  return out;
}

void LiveModeTarget::OnGetMoodletPoints(int n, unsigned short* out) const {
  const MoodletNode* node = m_moodlets.GetNthMoodlet(n);
  if (node == nullptr) return;
  char number[32];
  // A change of 15 gives "15 " and then the localized word, and a loss keeps its minus sign.
  std::snprintf(number, sizeof number, "%d ", int(node->change));
  LiveModeAppendAscii(out, number);
  LiveModeAppendWide(out, EGlobal::GetNewUIString("HLM_points", true).c_str());
}

void LiveModeTarget::OnGetWishPoints(const WishNode* node, unsigned short* out) const {
  // No node leaves the text as it is, so the movie shows nothing for an empty slot or when no wish
  // is pending.
  if (node == nullptr) return;
  unsigned short money[kWideBufferSize] = {};
  makeMoneyString(int(node->points), money, false);
  LiveModeAppendWide(out, money);
  LiveModeAppendAscii(out, " ");
  LiveModeAppendWide(out, EGlobal::GetNewUIString("HLM_points", true).c_str());
}

// ---- Refreshing ----

void LiveModeTarget::FirstUpdate() {
  if (_gd.IsAuthorMode()) return;
  // Without animation these calls set the totals that later changes are measured against. Animated
  // here, a household's whole fortune would show up as a gain.
  RefreshFamilyFund(false);
  RefreshLTHappinessScore(false);
  RefreshLTWish();
  ReloadMoodletsAndWishes();
}

void LiveModeTarget::Refresh(bool force) {
  // Returning here leaves m_lastRefresh unchanged, so the first refresh that goes through counts
  // the whole time since the last one.
  if (GetSimulator() == nullptr || !IsFlashReady()) return;
  const GameTime now = GameTime::Now();
  // Measured once and passed on, so the moodlet and pending-wish countdowns advance by the same
  // amount.
  const int seconds = m_lastRefresh.GetDeltaSeconds(now);
  RefreshMoodBar(force);
  RefreshMoodlets(seconds);
  RefreshPendingWishes(seconds);
  RefreshCurrentWishes();
  RefreshLTWishPercentage();
  RefreshPieMenuTriggers();
  m_lastRefresh = now;
}

void LiveModeTarget::RefreshDay() { Call("Engine_setDay_Flash"); }

void LiveModeTarget::RefreshTime(const char* text) { CallOne("Engine_setTime_Flash", text); }

void LiveModeTarget::RefreshMoodBar(bool force) {
  const Neighbor* record = SelectedRecord();
  const Simulation::Mood::MoodManager* mood = record != nullptr ? record->GetMoodManager() : nullptr;
  if (mood == nullptr) return;
  const int value = mood->GetMoodValue();
  // Skips the movie call when nothing changed; force sends the value regardless.
  if (!force && value == m_lastMood) return;
  char bar[32];
  std::snprintf(bar, sizeof bar, "%0.2f",
                double(UISimulatorSupport::GetMoodFlashValue(value, m_superMoodStart)));
  CallOne("Engine_setMoodBar_Flash", bar);
  const int threshold = Simulation::Mood::MoodManager::kMoodSuperBarStart;
  // Reports crossings, not the state. Going from exactly the threshold to one above it starts the
  // extra bar, and going back to the threshold ends it. A forced refresh with an unchanged value
  // does neither.
  if (threshold < value && threshold >= m_lastMood)
    Call("Engine_setMoodBarExtra_Flash");
  else if (threshold >= value && threshold < m_lastMood)
    Call("Engine_resetMoodBarExtra_Flash");
  // Stored after the comparisons above, which need the previous value.
  m_lastMood = value;
}

void LiveModeTarget::RefreshFamilyFund(bool animate) {
  const Neighbor* record = SelectedRecord();
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  if (family == nullptr) return;
  const int funds = family->GetFunds();
  if (animate) {
    // Set before the movie call, since the movie reads the amount back as "HLM_moneyUpdate". With
    // 500 before and 350 now, delta is -150: the loss clip plays and GetVariable answers with 150.
    m_funds.delta = funds - m_funds.last;
    if (m_funds.delta > 0) {
      Call("Engine_setMoneyWin_Flash");
      PlaySound("UI_SELL");
    } else if (m_funds.delta < 0) {
      Call("Engine_setMoneyLoss_Flash");
      PlaySound("UI_BUY");
    }
  }
  // Taken over on unanimated refreshes too, so the next animated one compares with the amount last
  // shown.
  m_funds.last = funds;
  unsigned short money[kWideBufferSize] = {};
  makeMoneyString(funds, money, true);
  char text[kWideBufferSize * 3 + 1] = {};
  UCS2ToUTF8(money, -1, text);
  CallOne("Engine_setMoney_Flash", text);
}

void LiveModeTarget::RefreshLTHappinessScore(bool animate) {
  const Neighbor* record = SelectedRecord();
  if (record == nullptr) return;
  const int score = int(record->GetLifetimeHappinessScore());
  if (animate) {
    m_points.delta = score - m_points.last;
    // A gain of exactly kHappinessWinAbove or less plays no clip, though the new total is still
    // sent below.
    if (m_points.delta > kHappinessWinAbove) Call("Engine_setHapinessWin_Flash");
  }
  m_points.last = score;
  unsigned short money[kWideBufferSize] = {};
  makeMoneyString(score, money, false);
  char text[kWideBufferSize * 3 + 1] = {};
  UCS2ToUTF8(money, -1, text);
  CallOne("Engine_setPoints_Flash", text);
}

void LiveModeTarget::RefreshLTWish() {
  const Simulation::WishesManager* wishes = LiveModeWishes(SelectedRecord());
  // No selected person, no wish manager and no lifetime wish all switch the control off.
  EnableLifeTimeWish(wishes != nullptr && wishes->HasLifetimeWish());
}

void LiveModeTarget::EnableLifeTimeWish(bool on) {
  CallOne("Engine_setLifeTimeWishEnable_Flash", on ? "1" : "0");
}

void LiveModeTarget::RefreshLTWishPercentage() {
  const Simulation::WishesManager* wishes = LiveModeWishes(SelectedRecord());
  if (wishes == nullptr) return;
  const float percentage = wishes->GetLifetimeWishPercentage();
  // Compares the raw percentage with the one last sent, so the movie is called just when it moves.
  if (percentage == m_lastLTWishPercentage) return;
  m_lastLTWishPercentage = percentage;
  char meter[32];
  // The movie expects a fraction: 45 percent becomes "0.45", and 130 is clamped to "1.00".
  std::snprintf(meter, sizeof meter, "%0.2f", double(std::clamp(percentage / 100.0f, 0.0f, 1.0f)));
  CallOne("Engine_setLifeTimeWishMeter_Flash", meter);
}

void LiveModeTarget::NotifyLTWishCompleted() { Call("Engine_setLifeTimeWishComplete_Flash"); }

void LiveModeTarget::RefreshPieMenuTriggers() {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  const bool allowed = arbiter != nullptr && arbiter->CanDoAction(InGameTarget::kPieMenuTrigger);
  // The flag mirrors what the movie was last told, so the controls are switched when the
  // permission changes and not at each refresh. No arbiter counts as not allowed.
  if (HasFlag(kPieMenuShortcuts) && !allowed) {
    ClearFlag(kPieMenuShortcuts);
    EnablePieMenuTriggers(false);
  } else if (!HasFlag(kPieMenuShortcuts) && allowed) {
    SetFlag(kPieMenuShortcuts);
    EnablePieMenuTriggers(true);
  }
}

void LiveModeTarget::EnablePieMenuTriggers(bool on) {
  CallOne("Engine_setPhoneEnable_Flash", on ? "1" : "0");
  CallOne("Engine_setTukBustEnable_Flash", on ? "1" : "0");
}

void LiveModeTarget::NotifySimulatorSpeedChanged(uint32_t state) {
  const cSimulator* simulator = GetSimulator();
  // Speed 1 falls back to 0 while the simulator has fast forward disabled. Without a simulator the
  // check is skipped and 1 goes through.
  if (state == 1 && simulator != nullptr && !simulator->IsFastForwardEnable()) state = 0;
  // Anything above 2 is shown as 2, so a state of 5 reaches the movie as "2".
  if (state > 2) state = 2;
  // Kept so that SetVariable can send it again when the movie becomes ready. A negative value
  // there means that no speed has been told yet.
  m_speedState = int32_t(state);
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(state));
  CallOne("Engine_setSpeed_Flash", text);
}

void LiveModeTarget::ResetAndRefresh() {
  // The lists are emptied before FirstUpdate asks the selected person's managers to fill them; the
  // other way round, the fresh entries would be thrown away.
  ClearAllMoodlets();
  ClearAllWishes();
  FirstUpdate();
}

void LiveModeTarget::ScreenToTop() const {
  // The cast is needed because Call is not const; the panel's own state isn't changed by it.
  const_cast<LiveModeTarget*>(this)->Call("Engine_setHUDScreenOnTop_Flash");
}

void LiveModeTarget::MoveHud(bool in) {
  Call(in ? "Engine_introClip_Flash" : "Engine_outroClip_Flash");
}

// ---- Moodlets ----

bool LiveModeTarget::AddMoodlet(uint32_t id, uint32_t shader, int change, uint32_t period,
                                const unsigned short* name, bool positive) {
  auto* node = new MoodletNode(id, shader, change, period, name, positive);
  const bool added = m_moodlets.Add(node);
  // A refused node was not taken by the list, so it is freed here.
  if (!added) delete node;
  // Each addition restarts the wait, so several moodlets arriving close together are sorted once,
  // after things have settled. Until then they appear in the list's present order.
  m_resortCountdown = kMoodletResortSeconds;
  SetFlag(kMoodletsChanged);
  return added;
}

void LiveModeTarget::DeleteMoodlet(uint32_t id) {
  m_moodlets.Delete(id);
  SetFlag(kMoodletsChanged);
}

bool LiveModeTarget::UpdateMoodlet(uint32_t id, uint32_t period) {
  MoodletNode* node = m_moodlets.FindMoodlet(id);
  // False means that nothing changed: the moodlet is unknown or already has this period.
  if (node == nullptr || node->period == period) return false;
  node->period = period;
  // Sends the new time text alone, without the full redraw that kMoodletsChanged would cause.
  SetMoodletTime(node);
  return true;
}

void LiveModeTarget::ClearAllMoodlets() {
  m_moodlets.Clear();
  SetFlag(kMoodletsChanged);
}

void LiveModeTarget::RefreshMoodlets(int seconds) {
  // Sorting waits until the countdown is below zero. From 2, with one second per refresh, the
  // checks see 2, 1 and 0, and the sort runs on the fourth refresh at -1.
  if (!m_moodlets.IsSorted() && m_resortCountdown < 0) {
    m_moodlets.Sort();
    SetFlag(kMoodletsChanged);
  }
  if (HasFlag(kMoodletsChanged)) {
    ClearFlag(kMoodletsChanged);
    // Moodlets beyond the last slot stay in the list but are not shown; sorting decides which ones
    // get a slot.
    const int n = std::min(m_moodlets.Size(), kSlots);
    ShowActiveMoodlets(n);
    HideInactiveMoodlets(n);
  }
  // Reduced after the check, so the time that has just passed counts from the next refresh on.
  m_resortCountdown -= seconds;
}

void LiveModeTarget::ShowActiveMoodlets(int n) {
  for (int i = 0; i < n; ++i) {
    const MoodletNode* node = m_moodlets.GetNthMoodlet(i);
    Install2DObject(m_moodIcons[i], node->shader, 0);
    // The movie's state is inverted against the flag: "0" stands for a positive moodlet and "1"
    // for the rest.
    CallSlot("Engine_setMoodletsState_Flash", i, node->positive ? "0" : "1");
    // A period of 0 means that there is no time to show, so the time field is hidden and its text
    // left alone.
    CallSlot("Engine_showMoodletsTime_Flash", i, node->period != 0 ? "1" : "0");
    if (node->period != 0) SetMoodletTimeHelper(i, node->period);
    CallSlot("Engine_setMoodletsVisibility_Flash", i, "1");
  }
}

void LiveModeTarget::HideInactiveMoodlets(int n) {
  for (int i = n; i < kSlots; ++i) {
    // The blank shader replaces the old icon, so the slot doesn't keep the picture of a moodlet
    // that is gone.
    Install2DObject(m_moodIcons[i], get_blank_shader_id(), 0);
    CallSlot("Engine_setMoodletsVisibility_Flash", i, "0");
  }
}

void LiveModeTarget::SetMoodletTime(const MoodletNode* node) {
  const int slot = m_moodlets.IndexOf(node);
  if (slot >= 0) SetMoodletTimeHelper(slot, node->period);
}

void LiveModeTarget::SetMoodletTimeHelper(int slot, uint32_t period) {
  char text[256];
  std::snprintf(text, sizeof text, "%d", int(period));
  if (_quickdataman.GetCurrentLanguage() != kLiveModeNoHourSuffixLanguage) {
    char suffix[UIObjectBase::kWideBufferSize] = {};
    UCS2ToUTF8(EGlobal::GetNewUIString("SM1_Hour", true).c_str(), -1, suffix);
    // The limit is the room left, not the buffer's size: with "3" already in 256 bytes, 254
    // characters may follow and one byte remains for the terminator.
    std::strncat(text, suffix, sizeof text - std::strlen(text) - 1);
  }
  CallSlot("Engine_setMoodletsTime_Flash", slot, text);
}

// ---- Wishes ----

bool LiveModeTarget::AddPendingWish(const Wishes::NodeIdentifier& identifier, uint32_t shader,
                                    uint32_t points, const BString2& name) {
  auto* node = new WishNode(identifier, shader, points, name);
  // The list may refuse the wish. It is then freed and no flag is set, so the bubble doesn't
  // change.
  if (!m_pending.Add2Front(node)) {
    delete node;
    return false;
  }
  SetFlag(kPendingChanged);
  // Separate from kPendingChanged, which is also set by removals and cycling; this one makes the
  // bubble play its sound and open its description for a limited time.
  SetFlag(kNewPending);
  m_descriptionCountdown = kPendingDescriptionSeconds;
  return true;
}

void LiveModeTarget::DeletePendingWish(const Wishes::NodeIdentifier& identifier) {
  if (m_pending.Delete(identifier)) SetFlag(kPendingChanged);
}

bool LiveModeTarget::DeleteCurrentWish(const Wishes::NodeIdentifier& identifier,
                                       uint32_t animation) {
  for (int i = 0; i < m_current.Size(); ++i) {
    WishNode* node = m_current.GetNthWish(i);
    // Matches by CanBeSatisfiedBy, not by equality, and stops at the first hit. The wish is just
    // marked here; RefreshMarkToDeleteCurrentWishes removes it when the movie can play the
    // animation.
    if (node->identifier.CanBeSatisfiedBy(identifier)) {
      node->markedToDelete = true;
      node->deleteAnimation = animation;
      return true;
    }
  }
  return false;
}

void LiveModeTarget::AddToCurrentWishList(WishNode* node, bool notify) {
  // A refused node is not freed here, as the caller still owns it.
  if (!m_current.Add2Back(node)) return;
  if (notify) {
    // Set along with kCurrentAdded because the wish has just left the pending list, so the bubble
    // has to show another one or disappear.
    SetFlag(kPendingChanged);
    SetFlag(kCurrentAdded);
  }
}

void LiveModeTarget::ResetAllCurrentWishes() {
  if (!IsFlashReady()) return;
  for (int i = 0; i < kSlots; ++i) {
    const WishNode* node = m_current.GetNthWish(i);
    // Goes through all slots, so those past the end of the list are blanked.
    Install2DObject(m_wishIcons[i], node != nullptr ? node->shader : get_blank_shader_id(), 0);
  }
  Call("Engine_resetWishes_Flash");
}

void LiveModeTarget::ClearAllWishes() {
  m_pending.Clear();
  m_current.Clear();
  // Makes the next refresh blank and hide the pending bubble. The current slots are redrawn
  // separately, by ResetAllCurrentWishes.
  SetFlag(kPendingChanged);
}

void LiveModeTarget::ReloadMoodletsAndWishes() {
  Neighbor* record = SelectedRecord();
  if (record != nullptr) {
    if (Simulation::Moodlets::MoodletManager* moodlets = record->GetMoodletManager())
      moodlets->UpdateUIWithLoadedMoodlets();
    if (Simulation::WishesManager* wishes = record->GetWishesManager()) {
      wishes->ReloadUI();
      wishes->ShowAllWishes();
    }
  }
  // Comes last, so the slots are drawn from the wishes just reloaded. It also runs without a
  // selected person.
  ResetAllCurrentWishes();
}

void LiveModeTarget::RefreshPendingWishes(int seconds) {
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const bool ghost = record != nullptr && record->IsGhost();
  if (HasFlag(kPendingChanged)) {
    ClearFlag(kPendingChanged);
    // Each change of the bubble gives the wish now shown its full time before the next one takes
    // over.
    m_cycleCountdown = kPendingCycleSeconds;
    const WishNode* shown = m_pending.GetCurrent();
    Install2DObject("HLM_pendingWish", shown != nullptr ? shown->shader : get_blank_shader_id(), 0);
    // A ghost's pending wishes stay in the list, but the bubble is hidden.
    const bool visible = !m_pending.Empty() && !ghost;
    CallOne("Engine_setPendingWishVisibility_Flash", visible ? "1" : "0");
    if (HasFlag(kNewPending) && visible) {
      // The first wish in an empty bubble has a different sound from one that joins others.
      PlaySound(m_pending.Size() == 1 ? "UI_WISH_BUBBLE" : "UI_WISH_NEW");
      CallOne("Engine_setPendingWishDescriptionVisibility_Flash", "1");
    } else if (!visible) {
      CallOne("Engine_setPendingWishDescriptionVisibility_Flash", "0");
    }
  }
  // Closes the description once its time is up and ends the "new" state, so later cycling doesn't
  // open it again.
  if (HasFlag(kNewPending) && m_descriptionCountdown < 0) {
    CallOne("Engine_setPendingWishDescriptionVisibility_Flash", "0");
    ClearFlag(kNewPending);
  }
  if (m_pending.Size() > 1) {
    // In the last kPendingDpadSeconds before the change, the wish's icon gives way to "W_DPAD". A
    // single pending wish is never cycled and skips all this.
    if (m_cycleCountdown >= 0 && m_cycleCountdown < kPendingDpadSeconds) {
      Install2DObject("HLM_pendingWish", EResourceManager::CalcId("W_DPAD", true), 0);
    } else if (m_cycleCountdown < 0) {
      m_pending.Next();
      // The new wish is not drawn here: the flag makes the next refresh install its icon and
      // restart the countdown.
      SetFlag(kPendingChanged);
    }
  }
  if (!HasFlag(kPointerOver)) {
    m_cycleCountdown -= seconds;
    m_descriptionCountdown -= seconds;
  }
}

void LiveModeTarget::RefreshCurrentWishes() {
  if (HasFlag(kCurrentAdded)) {
    PlaySound("UI_WISH_COMFIRM");
    ClearFlag(kCurrentAdded);
    const int n = std::min(m_current.Size(), kSlots);
    for (int i = 0; i < kSlots; ++i) {
      const WishNode* node = i < n ? m_current.GetNthWish(i) : nullptr;
      Install2DObject(m_wishIcons[i], node != nullptr ? node->shader : get_blank_shader_id(), 0);
      // Visibility is sent for every slot, so slots that have become empty are hidden in the same
      // pass.
      CallSlot("Engine_setCurrentWishVisibility_Flash", i, node != nullptr ? "1" : "0");
    }
  }
  if (HasFlag(kCurrentDeleted)) {
    PlaySound("UI_WISH_DELETE");
    ClearFlag(kCurrentDeleted);
    // Reached when a wish other than the last was deleted, since the wishes behind it have then
    // moved up one slot.
    Call("Engine_refreshWishes");
  }
  // Marked wishes wait while the movie has put deletions on hold and while an add or delete is
  // under way, as removing one then would shift the slots those steps work with.
  if (!HasFlag(kDeletionOnHold) && !HasFlag(kAddingWish) && !HasFlag(kDeletingWish) &&
      !m_current.Empty())
    RefreshMarkToDeleteCurrentWishes();
}

void LiveModeTarget::RefreshMarkToDeleteCurrentWishes() {
  for (int i = 0; i < m_current.Size(); ++i) {
    const WishNode* node = m_current.GetNthWish(i);
    if (!node->markedToDelete) continue;
    uint32_t animation = node->deleteAnimation;
    if (animation == 1 || animation >= 3) animation = kLiveModeDeleteAnimation;
    char text[16];
    std::snprintf(text, sizeof text, "%u", animation);
    // The slot number is sent before DeleteAt, while it still matches what the movie shows.
    CallSlot("Engine_deleteWish_Flash", i, text);
    m_current.DeleteAt(i);
    // One wish per refresh: the removal shifts the later slots and invalidates node. Other marked
    // wishes follow in later refreshes.
    return;
  }
}

bool LiveModeTarget::OnAddCurrentWish() {
  Simulation::WishesManager* wishes = LiveModeWishes(SelectedRecord());
  // Checks for a free slot first, so a full list leaves the pending wish where it is.
  if (m_current.Size() >= kSlots || m_pending.Empty() || HasFlag(kAddingWish) || wishes == nullptr)
    return false;
  WishNode* shown = m_pending.GetCurrent();
  if (shown == nullptr) return false;
  // Blocks a second add and, in RefreshCurrentWishes, the removal of marked wishes until the
  // manager has answered.
  SetFlag(kAddingWish);
  const bool accepted = wishes->Add2ActiveBookmark(shown->identifier);
  if (accepted) {
    // RemoveCurrent hands the node over without freeing it, and the current list takes it next. If
    // the manager refuses, the wish stays pending.
    m_pending.RemoveCurrent();
    AddToCurrentWishList(shown, true);
  }
  ClearFlag(kAddingWish);
  return accepted;
}

void LiveModeTarget::OnDeleteCurrentWish(int index) {
  Simulation::WishesManager* wishes = LiveModeWishes(SelectedRecord());
  WishNode* node = m_current.GetNthWish(index);
  if (node == nullptr || HasFlag(kDeletingWish) || wishes == nullptr) return;
  SetFlag(kDeletingWish);
  // The person's manager has to agree first; if it refuses, the slot keeps its wish.
  if (wishes->DeleteFromActiveBookmark(node->identifier)) {
    // Worked out before the deletion changes the size. Of three wishes, removing index 2 moves
    // nothing and needs no refresh, while removing index 0 shifts the other two.
    const bool last = index == m_current.Size() - 1;
    m_current.DeleteAt(index);
    if (!last) SetFlag(kCurrentDeleted);
  }
  ClearFlag(kDeletingWish);
}

void LiveModeTarget::OnSetCurrentWishStatus(int status) {
  // Status 0 holds deletions back, any other value releases them, and 2 also redraws all slots.
  if (status == 0) {
    SetFlag(kDeletionOnHold);
    return;
  }
  ClearFlag(kDeletionOnHold);
  if (status == 2) ResetAllCurrentWishes();
}

void LiveModeTarget::OnRefreshWishTexture(unsigned index) {
  const WishNode* node = m_current.GetNthWish(int(index));
  // A negative number from the movie arrives as a huge unsigned index and fails the range check,
  // so m_wishIcons is not read out of bounds.
  if (node != nullptr && index < unsigned(kSlots)) Install2DObject(m_wishIcons[int(index)], node->shader, 0);
}

// ---- Shortcuts ----

void LiveModeTarget::OnMouseClick(const char* name) {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  if (arbiter == nullptr) return;
  if (std::strcmp(name, "phone") == 0) {
    // False means that the pie menu is not allowed right now. The notice then appears unless a
    // menu is already open.
    if (!TriggerPieMenuOnObject(kPhoneGuid)) {
      const std::shared_ptr<PieMenu> menu = arbiter->GetPieMenu();
      if (menu != nullptr && !menu->IsMenuActive()) SpawnNoPhoneWindow();
    }
  } else if (std::strcmp(name, "tukBust") == 0) {
    TriggerPieMenuOnObject(kTukBustGuid);
  } else if (std::strncmp(name, "moods_", 6) == 0) {
    arbiter->CreateTukMenuTarget(1, 0);
  } else if (std::strncmp(name, "wishes_", 7) == 0) {
    // The wish pages stay closed while deletions are on hold; moods and needs open regardless.
    if (!HasFlag(kDeletionOnHold)) arbiter->CreateTukMenuTarget(2, 1);
  } else if (std::strcmp(name, "lifeTimeWish") == 0) {
    if (!HasFlag(kDeletionOnHold)) arbiter->CreateTukMenuTarget(2, 2);
  } else {
    // "moodBar" and any other name: the needs.
    arbiter->CreateTukMenuTarget(0, 0);
  }
}

bool LiveModeTarget::TriggerPieMenuOnObject(uint32_t guid) {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  // False is returned for a refused action alone. A missing interactor or object still gives true,
  // though no menu opens.
  if (arbiter == nullptr || !arbiter->CanDoAction(InGameTarget::kPieMenuTrigger)) return false;
  InteractorModule::Interactor* interactor =
      InteractorModule::InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kInteractorNone);
  const ObjectModule* objects = GetObjectModule();
  cXObject* object = objects != nullptr ? objects->GetObjectByGUID(int(guid)) : nullptr;
  if (interactor != nullptr && object != nullptr) {
    const std::shared_ptr<PieMenu> menu = arbiter->GetPieMenu();
    // An open menu is closed before the interactor runs the new object's action menu, and the menu
    // is shown after that, so it isn't shown with the earlier object's entries.
    if (menu != nullptr) menu->CloseMenu(false, false, true);
    interactor->ExecuteObjectActionMenu(object, false);
    if (menu != nullptr) menu->ShowMenu(true);
  }
  return true;
}

void LiveModeTarget::Draw3DPortraitCallback(ERC* rc, structDrawCBparams* params) {
  if (GetSimulator() == nullptr || !IsFlashReady() || params == nullptr) return;
  cXPerson* person = _globals.GetSelectedPerson();
  // Any missing link, from the person through the instance to its head, ends up as a null head,
  // and nothing is drawn.
  auto* instance = person != nullptr ? dynamic_cast<ETuk*>(person->GetTukInstance()) : nullptr;
  ETuks3DHead* head = instance != nullptr ? instance->GetTukHead() : nullptr;
  if (head == nullptr || rc == nullptr) return;
  head->Draw(rc, params->corner0, params->corner1);
  // The head leaves its depth and alpha tests on and its last part's shader selected; the movie's
  // later controls draw flat, in their vertices' colours, without either test.
  rc->ZTest(false, 2, 0, 0);
  rc->AlphaTest(false, 5, 0.5f, 0);
  ETuks3DHead::InitShaders();
  if (ERShader* flat = ETuks3DHead::m_pHeadBorder) flat->Select(rc, 0);
}

void LiveModeTarget::SpawnNoPhoneWindow() {
  // Nothing while the camera's start-up flight runs.
  if (const ETuksCam* camera = _gd.GetPlayerCamera();
      camera != nullptr && camera->IsInInitStartupCam())
    return;
  // Named locals, because params takes raw pointers into both strings and they have to live until
  // the message is spawned.
  const ELocString title = EGlobal::GetNewUIString("HLM_NoCellPhoneAvailableNow", true);
  const ELocString button = EGlobal::GetNewUIString("DEF_continue", true);
  stTRCParams params;
  params.nbButtons = 1;
  params.priority = 2;
  params.windowTitle = title.c_str();
  params.btn0 = button.c_str();
  // Keeps repeated clicks on the phone from piling up the same message.
  params.skipIfQueued = true;
  SpawnUISystemMessage(params);
}

}  // namespace UI
