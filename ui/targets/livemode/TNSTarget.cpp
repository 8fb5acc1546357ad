/*
 * Queues short notifications and hands them to a Flash movie, at most two on show at a time.
 * AddToQueue copies a message into a priority queue; Update gathers unpaused frame time, and
 * Refresh takes it off the shown timers, then starts at most one add or delete. The movie asks for
 * the texts through GetLocalizable and reports finished animations and mouse events through
 * SetVariable. Until it reports, the adding or deleting flag holds back the next change. A
 * message's position in m_shown is also the index the movie uses for it.
 */
#include "ui/targets/livemode/TNSTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"

namespace UI {


namespace {

constexpr const char* kTNSPath = "_root.TNS";
constexpr int kTNSAnswerSize = 32;

const char* TNSTitleKey(int32_t kind) {
  for (const TNSTypeNameToID& record : TNSTypeNameToIdTable)
    if (record.id == kind) return record.key;
  return "TNS_other";
}

}  // namespace

// Kinds outside 0 to 13, negative ones included, fall to class 3: 13 gives 2, 30 gives 3.
int32_t GetTNSFlashType(int32_t kind) {
  if (kind >= 0 && kind <= 4) return 0;
  if (kind >= 5 && kind <= 10) return 1;
  if (kind >= 11 && kind <= 13) return 2;
  return 3;
}

TNSTarget::TNSTarget() {
  BindDefaultFunctors();
  m_name = "TNSTarget";
  UIObjectBaseInit();
  m_moviePath = kTNSPath;
  InstallUpdate(75);
  // The names installed from here on are the ones GetVariable, SetVariable and GetLocalizable
  // compare against, so a new name needs an entry here and a branch there.
  InstallGetVariableCommand("TNS_exists");
  InstallGetVariableCommand("TNS_numMessageMax");
  for (const char* name : {"pvn7_text_notification_system_ready", "TNS_numMessageToDelete",
                           "TNS_messageAdded", "TNS_messageDeleted", "TNS_mouseOver",
                           "TNS_mouseOut"})
    InstallSetVariableCommand(name);
  InstallGetLocalizableCommand("TNS_title");
  for (int i = 0; i < int(kMaxShown); ++i) InstallGetLocalizableCommand(m_contentNames[i]);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

TNSTarget::~TNSTarget() {
  // A mouse-over may still hold the full pause when the screen goes, so control is given back
  // first.
  UIReleaseControl();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

void TNSTarget::Call(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kTNSPath, count, args);
}

void TNSTarget::PlaySound(const char* name) const {
  UISimulatorSupport::play_sound(EResourceManager::CalcId(name, true));
}

// ---- Movie names ----

void TNSTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_text_notification_system_ready") == 0) {
    SetFlashReady(kScreen);
    Call("Engine_Init_Flash");
  } else if (std::strcmp(name, "TNS_numMessageToDelete") == 0) {
    // A missing value becomes -1 and is ignored; an index past the last shown message is turned
    // away by RemoveMessageFromFlash.
    const int index = value != nullptr ? std::atoi(value) : -1;
    if (index >= 0) RemoveMessageFromFlash(unsigned(index));
  } else if (std::strcmp(name, "TNS_messageAdded") == 0) {
    m_flags &= ~kFlagAdding;
  } else if (std::strcmp(name, "TNS_messageDeleted") == 0) {
    m_flags &= ~kFlagDeleting;
  } else if (std::strcmp(name, "TNS_mouseOver") == 0) {
    UITakeControl(UI_CONTROL_FULL_PAUSE);
  } else if (std::strcmp(name, "TNS_mouseOut") == 0) {
    UIReleaseControl();
  }
}

char* TNSTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kTNSAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kTNSAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "TNS_exists") == 0)
    std::strcpy(answer, "loaded");
  else if (std::strcmp(name, "TNS_numMessageMax") == 0)
    std::snprintf(answer, kTNSAnswerSize, "%d", int(kMaxShown));
  return answer;
}

unsigned short* TNSTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  if (name != nullptr && std::strcmp(name, "TNS_title") == 0) {
    // The title follows the newest message, which is the last in m_shown.
    if (!m_shown.empty())
      WideStrCopy(text, EGlobal::GetNewUIString(TNSTitleKey(m_shown.back()->params.kind), true).c_str());
  } else if (name != nullptr) {
    for (int i = 0; i < int(kMaxShown); ++i)
      if (std::strcmp(name, m_contentNames[i]) == 0 && size_t(i) < m_shown.size())
        WideStrCopy(text, m_shown[size_t(i)]->text);
  }
  text[kWideBufferSize - 1] = 0;
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (out != nullptr) WideStrCopy(out, text);
  return out;
}

// ---- The queue ----

void TNSTarget::AddToQueue(const stTNSParams& params) {
  // The text is copied and substituted now, and display reads element->text, so later changes to
  // the rawText buffer do not reach the screen.
  auto element = std::make_shared<TNSQueueElement>();
  element->params = params;
  element->displayClass = GetTNSFlashType(params.kind);
  if (params.text.IsValid())
    WideStrCopy(element->text, params.text.c_str());
  else if (params.rawText != nullptr)
    WideStrCopy(element->text, params.rawText);
  element->text[TNSQueueElement::kTextSize - 1] = 0;
  UIQDTarget::UIQDSubstitutionStrings(element->text, nullptr, nullptr);
  m_queue.push(std::move(element));
}

// Compares display classes, not kinds, and only with the newest shown message: a waiting kind 1
// (class 0) beats a shown kind 14 (class 3) but not a shown kind 4, which is class 0 too.
bool TNSTarget::HasHigherPriorityMessageInQueue() const {
  return !m_queue.empty() && !m_shown.empty() &&
         m_queue.top()->displayClass < m_shown.back()->displayClass;
}

void TNSTarget::Update() {
  const cSimulator* simulator = GetSimulator();
  if (simulator != nullptr && !simulator->IsPaused()) m_elapsed += _dt;
}

void TNSTarget::Refresh() {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr || simulator->IsPaused()) return;
  // Timers run down even during an animation; only the adding and removing wait for it to end.
  for (const std::shared_ptr<TNSQueueElement>& shown : m_shown) shown->timer -= m_elapsed;
  m_elapsed = 0.0f;
  if (IsAnimationPlaying()) return;
  if (!m_queue.empty() && (HasEmptyMessageDisplaySlot() || HasHigherPriorityMessageInQueue())) {
    AddMessageToFlash();
    return;
  }
  // One removal per refresh, because it starts an animation and shifts the later indexes. A
  // message that can be added goes first, so an expired one may wait a refresh longer.
  for (size_t i = 0; i < m_shown.size(); ++i) {
    if (m_shown[i]->timer < 0.0f) {
      RemoveMessageFromFlash(unsigned(i));
      return;
    }
  }
}

void TNSTarget::AddMessageToFlash() {
  if (IsAnimationPlaying() || m_queue.empty()) return;
  std::shared_ptr<TNSQueueElement> element = m_queue.top();
  m_queue.pop();
  if (element == nullptr) return;
  // Set before the movie is called, so that an answer arriving during the call still clears it.
  m_flags |= kFlagAdding;
  // With both places taken the oldest message gives way, and the new one takes the last position.
  if (!HasEmptyMessageDisplaySlot()) m_shown.erase(m_shown.begin());
  // Measured after the pop: of ten queued, nine still wait, which is more than kBusyQueue, so the
  // first gets 2.5 seconds; the second leaves eight and gets 5.
  element->timer = kDisplaySeconds * GetTimerModifier();
  m_shown.push_back(element);
  char number[16];
  std::snprintf(number, sizeof number, "%d", int(element->displayClass));
  const char* args[] = {number};
  Call("Engine_addMessage_Flash", 1, args);
  PlaySound("UI_TNS_OPEN");
}

void TNSTarget::RemoveMessageFromFlash(unsigned index) {
  if (IsAnimationPlaying() || index >= m_shown.size()) return;
  m_flags |= kFlagDeleting;
  char number[16];
  std::snprintf(number, sizeof number, "%u", index);
  const char* args[] = {number};
  Call("Engine_deleteMessage_Flash", 1, args);
  PlaySound("UI_TNS_CLOSE");
  // Message 1 becomes message 0 after message 0 is erased.
  m_shown.erase(m_shown.begin() + index);
  // Ends a pause taken by a mouse-over on the message that is leaving.
  UIReleaseControl();
}

void TNSTarget::ScreenToTop() const {
  const_cast<TNSTarget*>(this)->Call("Engine_setScreenToTop_Flash");
}

}  // namespace UI
