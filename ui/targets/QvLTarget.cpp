/*
 * Registers the logo movie's variable names, holds a controller filter and the logo screen from
 * construction to destruction, and turns the movie's calls into a sound and the flags done and
 * exists.
 */
#include "ui/targets/QvLTarget.h"

#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/resource/EResourceManager.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIScreenManager.h"

QvLTarget::QvLTarget() {
  BindDefaultFunctors();
  m_name = "QvLTarget";
  UIObjectBaseInit();
  InstallGetVariableCommand("QVL_exists");
  for (const char* name :
       {"QVL_start", "QVL_end", "QVL_select", "QVL_cancel", "QVL_square", "QVL_circle"}) {
    InstallSetVariableCommand(name);
  }
  buttonFilter = pushKelButtonFilterALL(m_name);
  InstallUpdate(75);
  // Without a screen manager the target still answers commands but loads no movie.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

QvLTarget::~QvLTarget() {
  UIObjectBaseClean();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  popKelButtonFilter(buttonFilter);
}

void QvLTarget::SetVariable(const char* name, const char* value) {
  if (!name) return;
  if (std::strcmp(name, "QVL_start") == 0) {
    UIAUDIO* audio = m_audio ? m_audio : UIAUDIO::Instance();
    audio->PlaySound(EResourceManager::CalcId("TUKS_QV_LOGO", true));
  } else if (std::strcmp(name, "QVL_end") == 0) {
    done = true;
  }
}

// Each call allocates a fresh buffer that the caller must release with TuksKelFreeFunc; null comes
// back only when the allocation fails, so an unknown or null name still yields a buffer.
char* QvLTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name && std::strcmp(name, "QVL_exists") == 0) {
    exists = true;
    std::strcpy(answer, "loaded");
  }
  return answer;
}
