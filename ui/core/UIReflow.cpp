/*
 * Builds one tagged text block at a time in a buffer from the main heap and hands the finished
 * text to the root movie. An open call allocates the first page and writes the opening tag. The
 * field methods then append through AddTagged to AddToBlock, which grows the buffer when the text
 * needs more room. A submit adds the closing tag, sends the text and frees the buffer. A null
 * m_block is the closed state that the methods test before they act.
 */
#include "ui/core/UIReflow.h"

#include <cstdio>
#include <cstring>

#include "base/memory/QvHeap.h"
#include "ui/host/KelViewer.h"

namespace {

// Sends a finished block to the root movie's command procedure.
void SendReflowCommand(const char* verb, const char* text) {
  if (_gpKelViewer) _gpKelViewer->NewCallFunction("cmdProc", nullptr, nullptr, 2, verb, text);
}

// The 64-bit product cannot wrap, whatever alpha is. The division truncates: 128 gives 12800 / 255
// = 50. Values above 255 are not clamped, so 510 gives 200.
unsigned AlphaPercent(unsigned alpha) { return unsigned(uint64_t{alpha} * 100u / 255u); }

}  // namespace

UIReflow::UIReflow() = default;

// A block still open here is freed without being sent.
UIReflow::~UIReflow() { CloseBlock(); }

bool UIReflow::OpenBlock() {
  // The false return makes the open methods skip their opening tag, so the first block's text is
  // untouched.
  if (m_block) return false;
  m_block = static_cast<char*>(MainHeap()->MallocWrapper(kPageSize, 0));
  if (!m_block) return false;  // stays closed: the appends and the submit do nothing
  m_block[0] = 0;
  m_write = m_block;
  m_pages = 1;
  m_capacity = kPageSize;
  m_length = 0;
  return true;
}

// Leaves m_pages and m_length alone, so their getters keep reporting the last block until the next
// open.
void UIReflow::CloseBlock() {
  if (m_block) MainHeap()->Free(m_block);
  m_block = nullptr;
  m_write = nullptr;
}

void UIReflow::AddToBlock(const char* text) {
  if (!m_block || !text) return;
  const uint32_t size = uint32_t(std::strlen(text));
  // Counted before growing, so the loop tests the size with the new text: 4095 + 1 reaches 4096
  // and needs a second page.
  m_length += size;
  // The block keeps room for its terminating zero; a text longer than a page needs several.
  while (m_length >= m_capacity) {
    ReallocateBlock();
    if (!m_block) return;
  }
  // Copies the terminator too; m_write stops on it, so the next append overwrites it.
  std::memcpy(m_write, text, size + 1);
  m_write += size;
}

void UIReflow::ReallocateBlock() {
  if (!m_block) return;
  // Measured from m_write because m_length already includes text that AddToBlock has yet to copy.
  const uint32_t used = uint32_t(m_write - m_block);
  const uint32_t capacity = (m_pages + 1) * kPageSize;
  char* grown = static_cast<char*>(MainHeap()->MallocWrapper(capacity, 0));
  if (!grown) return;
  std::memcpy(grown, m_block, used + 1);
  MainHeap()->Free(m_block);
  m_block = grown;
  m_write = grown + used;
  m_pages += 1;
  m_capacity = capacity;
}

void UIReflow::AddTagged(const char* tag, const char* value) {
  if (!m_block) return;
  // Sixteen bytes hold the closing form of a tag of up to 12 characters.
  char open[16], close[16];
  std::snprintf(open, sizeof open, "<%s>", tag);
  std::snprintf(close, sizeof close, "</%s>", tag);
  AddToBlock(open);
  AddToBlock(value ? value : "");
  AddToBlock(close);
}

void UIReflow::AddSigned(const char* tag, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  AddTagged(tag, digits);
}

void UIReflow::AddUnsigned(const char* tag, unsigned value) {
  // Written with "%d" as the movie reads it: values above 2^31 - 1 come out negative.
  AddSigned(tag, int(value));
}

void UIReflow::Submit(const char* closing, const char* verb) {
  if (!m_block) return;
  // This append may move the block, so m_block is read only afterwards.
  AddToBlock(closing);
  // Must come before CloseBlock, which frees the text being sent.
  SendReflowCommand(verb, m_block);
  CloseBlock();
}

// ---- Tween blocks ----

void UIReflow::OpenTweenBlock(const char* id, unsigned duration, unsigned mode,
                              const char* callback) {
  if (!OpenBlock()) return;
  AddToBlock("<tw>");
  AddTagged("id", id);
  AddUnsigned("d", duration);
  AddUnsigned("m", mode);
  AddTagged("cb", callback);
}

void UIReflow::Tween_X(int x) { AddSigned("x", x); }
void UIReflow::Tween_Y(int y) { AddSigned("y", y); }
void UIReflow::Tween_W(unsigned width) { AddUnsigned("w", width); }
void UIReflow::Tween_H(unsigned height) { AddUnsigned("h", height); }
void UIReflow::Tween_Alpha(unsigned alpha) { AddUnsigned("a", AlphaPercent(alpha)); }
void UIReflow::SubmitTweenBlock() { Submit("</tw>", "Tween"); }

// ---- Reflow blocks ----

void UIReflow::OpenReflowBlock() {
  if (!OpenBlock()) return;
  AddToBlock("<re>");
}

void UIReflow::Reflow_Id(const char* id) { AddTagged("id", id); }
void UIReflow::Reflow_X(int x) { AddSigned("x", x); }
void UIReflow::Reflow_Y(int y) { AddSigned("y", y); }
void UIReflow::Reflow_W(unsigned width) { AddUnsigned("w", width); }
void UIReflow::Reflow_H(unsigned height) { AddUnsigned("h", height); }
void UIReflow::Reflow_Alpha(unsigned alpha) { AddUnsigned("a", AlphaPercent(alpha)); }
void UIReflow::Reflow_Visibility(bool visible) { AddTagged("v", visible ? "1" : "0"); }
void UIReflow::Reflow_Action(const char* action) { AddTagged("ga", action); }
void UIReflow::Reflow_SwfAnimation(const char* animation) { AddTagged("sa", animation); }
void UIReflow::SubmitReflowBlock() { Submit("</re>", "Reflow"); }

void UIReflow::ResetSwfAnimation(const char* id, const char* animation) {
  if (m_block) return;
  char text[kResetTextMax + 1];
  // The tags take 27 of the 511 characters, leaving 484 for both names together.
  std::snprintf(text, sizeof text, "<re><id>%s</id><sa>%s</sa></re>", id ? id : "",
                animation ? animation : "");
  SendReflowCommand("Reflow", text);
}
