/*
 * Gives the creation panels their common set-up and clean-up, the movie path their calls go to,
 * and the helpers that copy an answer into a newly allocated block for the movie.
 */
#include "ui/targets/creation/CSLevel2Base.h"

#include <cstdio>
#include <cstring>

#include "base/memory/FPHeap.h"

namespace UI {

CSLevel2Base::CSLevel2Base() {
  BindDefaultFunctors();
  m_name = "CSLevel2Base";
  UIObjectBaseInit();
  m_moviePath = "_root.CS1";
}

CSLevel2Base::~CSLevel2Base() { UIObjectBaseClean(); }

char* CSLevel2Base::Answer(const char* text) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  // Clearing the whole block first means the copy, one short of its size, always ends in a
  // terminator.
  std::memset(answer, 0, kAnswerSize);
  if (text != nullptr) std::memcpy(answer, text, strnlen(text, kAnswerSize - 1));
  return answer;
}

char* CSLevel2Base::AnswerInt(int value) {
  char text[kAnswerSize];
  std::snprintf(text, sizeof(text), "%d", value);
  return Answer(text);
}

// A null text still gives an allocated empty string; a null result means only that the allocation
// failed.
unsigned short* CSLevel2Base::WideAnswer(const unsigned short* text) {
  auto* answer = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (answer == nullptr) return nullptr;
  int i = 0;
  for (; text != nullptr && text[i] != 0 && i < kWideBufferSize - 1; ++i) answer[i] = text[i];
  answer[i] = 0;
  return answer;
}

void CSLevel2Base::CallMovie(const char* function) { KelViewer_CallFunction(function, nullptr, m_moviePath, 0, nullptr); }

}  // namespace UI
