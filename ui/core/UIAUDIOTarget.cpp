/*
 * Turns a movie's variable access into a name lookup and play call on UIAUDIO, or into a query of
 * the load queue.
 */
#include "ui/core/UIAUDIOTarget.h"

#include <cstring>

#include "base/memory/FPHeap.h"
#include "ui/core/UIAUDIO.h"
#include "ui/host/KelAuxAsyncLoad.h"

UIAUDIOTarget::UIAUDIOTarget() {
  BindDefaultFunctors();
  m_name = "UIAUDIOTarget";
  UIObjectBaseInit();
  InstallSetVariableCommand("audio:");
  InstallGetVariableCommand("ALP_async_pending");
}

UIAUDIOTarget::~UIAUDIOTarget() { UIObjectBaseClean(); }

void UIAUDIOTarget::SetVariable(const char* name, const char* value) {
  if (!name || !*name || !value) return;
  // The sound name runs from the first colon to a second one or the end: "audio:click" and
  // "audio:click:2" both give "click". Names beyond 127 characters are cut to fit the buffer.
  const char* colon = std::strchr(name, ':');
  if (!colon) return;
  const char* end = std::strchr(colon + 1, ':');
  size_t n = end ? size_t(end - colon - 1) : std::strlen(colon + 1);
  if (n > kSoundNameLength) n = kSoundNameLength;
  char sound[kSoundNameLength + 1];
  std::memcpy(sound, colon + 1, n);
  sound[n] = 0;
  UIAUDIO* audio = m_audio ? m_audio : UIAUDIO::Instance();
  // An unregistered name gives id 0 and plays nothing.
  if (const uint32_t id = audio->GetSound(sound)) audio->PlaySound(id);
}

char* UIAUDIOTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  answer[0] = 0;
  if (name && std::strcmp(name, "ALP_async_pending") == 0) {
    std::strcpy(answer, GetKelAuxAsyncFlashLoadQueueEmpty() ? "0" : "1");
  }
  return answer;
}
