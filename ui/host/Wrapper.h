// A native UI wrapper: a named holder of native panes, drawn over the movie, with a default font
// for their text. It owns its panes.
// PENDING(Wrapper): the UI object it may be started with, the panes' input and layout, and the
// default font's use by the text items; what exists is the pane list, its reset and its drawing.
#pragma once

#include <cstddef>
#include <vector>

class BackgroundPane;
class ERC;
class ERFont;

class Wrapper {
 public:
  explicit Wrapper(const char* name);
  ~Wrapper();
  Wrapper(const Wrapper&) = delete;
  Wrapper& operator=(const Wrapper&) = delete;

  // Starts the wrapper over a UI object (null: none).
  void Startup(void* uiObject);
  // Shuts the panes down and deletes them.
  void Shutdown();
  void Reset();
  // Each pane's background, then its items, in the order added.
  void Draw(ERC* rc);
  // The wrapper takes the pane over.
  void AddPane(BackgroundPane* pane);
  size_t GetPaneCount() const { return m_panes.size(); }
  BackgroundPane* GetPane(size_t i) const { return i < m_panes.size() ? m_panes[i] : nullptr; }

  void SetDefaultFont(ERFont* font) { m_defaultFont = font; }
  ERFont* GetDefaultFont() const { return m_defaultFont; }
  bool IsStarted() const { return m_started; }

 private:
  std::vector<BackgroundPane*> m_panes;
  ERFont* m_defaultFont = nullptr;
  bool m_started = false;
};
