// Reflow and tween blocks: the widget screens move, size, fade, show and animate their widgets by
// building a small tagged text block and sending it to the root movie's "cmdProc", with the verb
// "Reflow" (applied at once) or "Tween" (animated over a duration, then a movie callback runs).
//
//   UIReflow reflow;
//   reflow.OpenReflowBlock();
//   reflow.Reflow_Id("G2D_title");
//   reflow.Reflow_X(140);
//   reflow.SubmitReflowBlock();  // "<re><id>G2D_title</id><x>140</x></re>"
//
// One block is open at a time; appends and submits while no block is open do nothing.
#pragma once

#include <cstdint>

class UIReflow {
 public:
  static constexpr uint32_t kPageSize = 4096;
  // The longest text ResetSwfAnimation sends; longer ones are cut.
  static constexpr int kResetTextMax = 511;

  UIReflow();
  ~UIReflow();
  UIReflow(const UIReflow&) = delete;
  UIReflow& operator=(const UIReflow&) = delete;

  // Nothing while a block is open. Opens a tween block on the element `id` lasting `duration`
  // (the movie's units), in `mode`, calling the movie function `callback` when it ends.
  void OpenTweenBlock(const char* id, unsigned duration, unsigned mode, const char* callback);
  void Tween_X(int x);
  void Tween_Y(int y);
  void Tween_W(unsigned width);
  void Tween_H(unsigned height);
  // Alpha 0 to 255, sent as a whole percentage (truncated).
  void Tween_Alpha(unsigned alpha);
  // Closes the tween block and sends it with the verb "Tween".
  void SubmitTweenBlock();

  // Nothing while a block is open.
  void OpenReflowBlock();
  void Reflow_Id(const char* id);
  void Reflow_X(int x);
  void Reflow_Y(int y);
  void Reflow_W(unsigned width);
  void Reflow_H(unsigned height);
  void Reflow_Alpha(unsigned alpha);
  void Reflow_Visibility(bool visible);
  void Reflow_Action(const char* action);
  void Reflow_SwfAnimation(const char* animation);
  // Closes the reflow block and sends it with the verb "Reflow".
  void SubmitReflowBlock();

  // Only while no block is open: restarts the movie animation `animation` of the element `id`
  // with a reflow block of its own.
  void ResetSwfAnimation(const char* id, const char* animation);

  // Appends text to the open block, growing it by whole pages until the text fits.
  void AddToBlock(const char* text);
  // Grows the block by one page, keeping its text.
  void ReallocateBlock();

  bool IsBlockOpen() const { return m_block != nullptr; }
  uint32_t GetPages() const { return m_pages; }
  uint32_t GetLength() const { return m_length; }

 private:
  bool OpenBlock();
  void CloseBlock();
  void Submit(const char* closing, const char* verb);
  void AddTagged(const char* tag, const char* value);
  void AddSigned(const char* tag, int value);
  void AddUnsigned(const char* tag, unsigned value);

  char* m_block = nullptr;
  char* m_write = nullptr;
  uint32_t m_pages = 0;
  uint32_t m_capacity = 0;
  uint32_t m_length = 0;
};
