/*
 * Allocates the buffers that answer the movie and extends wide texts in place. Lengths of wide
 * texts come from PanelTextLength, which never exceeds kLast, so the terminator written at that
 * index stays inside a buffer of kWideBufferSize characters.
 */
#include "ui/targets/personmenu/PanelAnswers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UIObjectBase.h"

namespace UI {

namespace {
// Index of the last slot, kept for the terminating zero.
constexpr int kLast = UIObjectBase::kWideBufferSize - 1;

int PanelTextLength(const unsigned short* text) {
  int length = 0;
  while (length < kLast && text[length] != 0) ++length;
  return length;
}
}  // namespace

char* NewPanelAnswer() {
  char* answer = static_cast<char*>(TuksKelMalloc(kPanelAnswerSize));
  if (answer != nullptr) std::memset(answer, 0, kPanelAnswerSize);
  return answer;
}

char* NewPanelAnswerf(const char* format, ...) {
  char* answer = NewPanelAnswer();
  if (answer == nullptr) return nullptr;
  va_list args;
  va_start(args, format);
  // Writes at most 31 characters and a zero; longer text is cut.
  std::vsnprintf(answer, kPanelAnswerSize, format, args);
  va_end(args);
  return answer;
}

unsigned short* CopyPanelText(const unsigned short* text) {
  auto* out = static_cast<unsigned short*>(
      TuksKelMalloc(UIObjectBase::kWideBufferSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  // A null text yields an empty string, so a null result means the allocation failed.
  const int length = text != nullptr ? PanelTextLength(text) : 0;
  if (length > 0) std::memcpy(out, text, size_t(length) * sizeof(unsigned short));
  out[length] = 0;
  return out;
}

void AppendPanelText(unsigned short* out, const unsigned short* text) {
  if (out == nullptr || text == nullptr) return;
  // In a full buffer this is kLast: the loop copies nothing and only the terminator is rewritten.
  int at = PanelTextLength(out);
  for (; at < kLast && *text != 0; ++at, ++text) out[at] = *text;
  out[at] = 0;
}

void AppendPanelAscii(unsigned short* out, const char* text) {
  if (out == nullptr || text == nullptr) return;
  int at = PanelTextLength(out);
  // The cast prevents sign extension where char is signed: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (; at < kLast && *text != 0; ++at, ++text) out[at] = static_cast<unsigned char>(*text);
  out[at] = 0;
}

void AppendPanelUIString(unsigned short* out, const char* key) {
  AppendPanelText(out, EGlobal::GetNewUIString(key, true).c_str());
}

Neighbor* PanelSelectedRecord() {
  cXPerson* person = _globals.GetSelectedPerson();
  return person != nullptr ? person->GetNeighbor() : nullptr;
}

}  // namespace UI
