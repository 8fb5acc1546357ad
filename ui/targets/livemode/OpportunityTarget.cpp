/*
 * Shows one offer and reports the player's choice. The constructor copies the texts, installs the
 * movie's names, loads the screen and takes control; the movie then reads title and description
 * through GetLocalizable, and its PPO_Choice comes back through SetVariable to OnButtonSelect. The
 * destructor unloads the screen and releases control, so the object has to live as long as the
 * pop-up is open.
 */
#include "ui/targets/livemode/OpportunityTarget.h"

#include <cstdlib>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "ui/core/UIScreenManager.h"

namespace UI {

namespace {

constexpr int kAnswerSize = 32;

// Copies at most 4095 characters and ends the text with a zero; `out` must have room for
// kTextSize.
void CopyCut(unsigned short* out, const unsigned short* text) {
  int n = 0;
  if (text != nullptr)
    for (; n < OpportunityTarget::kTextSize - 1 && text[n] != 0; ++n) out[n] = text[n];
  out[n] = 0;
}

}  // namespace

OpportunityTarget::OpportunityTarget(uint32_t icon, const unsigned short* title,
                                     const unsigned short* text, const CBFunctor1<int>& result)
    : m_icon(icon), m_result(result) {
  BindDefaultFunctors();
  m_name = "OpportunityTarget";
  UIObjectBaseInit();
  CopyCut(m_info.title, title);
  CopyCut(m_info.text, text);
  InstallGetVariableCommand("PPO_exists");
  InstallSetVariableCommand("pvn7_popup_opportunities_ready");
  InstallSetVariableCommand("PPO_Choice");
  InstallGetLocalizableCommand("PPO_title");
  InstallGetLocalizableCommand("PPO_description");
  InstallSelectedTukIcon("tukIcon");
  Install2DObject("opportunityIcon", icon, 0);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

OpportunityTarget::~OpportunityTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

void OpportunityTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_popup_opportunities_ready") == 0)
    SetFlashReady(kScreen);
  else if (std::strcmp(name, "PPO_Choice") == 0)
    OnButtonSelect(value != nullptr ? std::atoi(value) : 0);
}

char* OpportunityTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  // Zeroed, so an unknown name is answered with an empty string; the buffer passes to the caller.
  std::memset(answer, 0, kAnswerSize);
  if (name != nullptr && std::strcmp(name, "PPO_exists") == 0) std::strcpy(answer, "loaded");
  return answer;
}

unsigned short* OpportunityTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name != nullptr && std::strcmp(name, "PPO_title") == 0)
    CopyCut(out, m_info.title);
  else if (name != nullptr && std::strcmp(name, "PPO_description") == 0)
    CopyCut(out, m_info.text);
  return out;
}

// Only asks for the exit, so the callback runs while the pop-up is still open; with no callback
// bound it closes all the same.
void OpportunityTarget::OnButtonSelect(int button) {
  if (m_result) m_result(button);
  RequestExit();
}

}  // namespace UI
