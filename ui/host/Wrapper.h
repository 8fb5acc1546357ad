// Native panes: simple screens drawn without a movie, straight through the render context (the
// boot-time notices and the logo use them). A Wrapper is a UI target owning a list of panes; a pane
// owns a list of items (icons and wrapped text) and may draw a background picture.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "ui/core/UIObjectBase.h"
#include "ui/host/PaneItem.h"

class ERC;
class ERFont;
class ERShader;

// The shared style table: ten rows of colour and drop-shadow flag.
struct PaneItemStyle {
  EVec4 colour;
  bool dropShadow;
};
constexpr int kPaneStyleCount = 10;
// Row `style`, or null outside 0 to 9.
const PaneItemStyle* GetPaneItemStyle(ItemStyle style);

class WrapperPaneBase {
 public:
  static constexpr uint32_t kDrawEnabled = 1u << 0;
  static constexpr int kButtonSlots = 7;
  static constexpr int kFirstButtonBit = 8;
  // The button slots' names: "accept", "decline", "alt1", "alt2", "flipper1", "flipper2", "walls".
  static const char* const s_pButtonName[kButtonSlots];

  // `count` sizes the item list's first storage; the pane starts empty.
  WrapperPaneBase(int id, int count);
  virtual ~WrapperPaneBase();
  WrapperPaneBase(const WrapperPaneBase&) = delete;
  WrapperPaneBase& operator=(const WrapperPaneBase&) = delete;

  // Empties the item list (without deleting) and clears the button slots.
  virtual void Startup();
  // Releases the background, deletes the items and, with any button enabled, clears the slots.
  virtual void Shutdown();
  virtual void Reset() {}
  virtual void DrawBackground(ERC* rc);
  // Draws the items whose drawn-before-movie bit equals `before`.
  virtual void DrawItems(ERC* rc, bool before);

  void DeleteItemList();
  // The pane owns the item from here on.
  void AddItem(PaneItem* item);
  // The n-th item (from 0) of the type in list order, or null.
  PaneItem* GetItem(ItemType type, int n);
  int GetItemCount() const { return int(m_items.size()); }
  void SetItemText(ItemType type, int n, const unsigned short* text);
  void SetItemFontSize(ItemType type, int n, float size);
  void SetItemStyle(ItemType type, int n, ItemStyle style);
  void SetItemPos(ItemType type, int n, const EVec2& position);
  void SetTextItemText(int n, const unsigned short* text) { SetItemText(kPaneTextItem, n, text); }
  void SetTextItemFontSize(int n, float size) { SetItemFontSize(kPaneTextItem, n, size); }
  void SetTextItemStyle(int n, ItemStyle style) { SetItemStyle(kPaneTextItem, n, style); }
  void SetTextItemPos(int n, const EVec2& position) { SetItemPos(kPaneTextItem, n, position); }

  // A reference on the shader of that id from the shader manager.
  void SetBackgroundShader(unsigned int id);
  void ReleaseBackgroundShader();
  ERShader* GetBackgroundShader() const { return m_background; }
  void SetBackgroundCorners(const EVec2& topLeft, const EVec2& bottomRight) {
    m_backgroundTopLeft = topLeft;
    m_backgroundBottomRight = bottomRight;
  }
  void SetBackgroundAlpha(float alpha) { m_backgroundAlpha = alpha; }
  void SetAlpha(float alpha) { m_alpha = alpha; }
  float GetAlpha() const { return m_alpha; }
  // Sets the draw-enabled bit.
  void EnableDraw();
  bool IsDrawEnabled() const { return (m_flags & kDrawEnabled) != 0; }
  // The button slots have no visible effect in this system.
  void ShowEnabledButtons() {}
  void SetButton(int slot, PaneItem* item, bool enabled);
  PaneItem* GetButton(int slot) const {
    return slot >= 0 && slot < kButtonSlots ? m_buttons[slot] : nullptr;
  }
  int GetId() const { return m_id; }
  uint32_t GetFlags() const { return m_flags; }

 protected:
  int m_id;
  uint32_t m_flags = 0;
  std::vector<PaneItem*> m_items;
  ERShader* m_background = nullptr;
  EVec2 m_backgroundTopLeft{0.0f, 0.0f};
  EVec2 m_backgroundBottomRight{1.0f, 1.0f};
  float m_backgroundAlpha = 1.0f;
  float m_alpha = 1.0f;
  const char* m_buttonContext = nullptr;
  PaneItem* m_buttons[kButtonSlots] = {};
};

class Wrapper : public UIObjectBase {
 public:
  explicit Wrapper(const char* name);
  // WrapperShutdown, then the base's destruction.
  ~Wrapper() override;

  // Remembers the owner.
  void WrapperStartup(UIObjectBase* owner) { m_owner = owner; }
  // Shuts down and deletes every pane; with an owner, removes it as the viewer's message handler.
  void WrapperShutdown();
  void WrapperReset() {}
  void WrapperDraw(ERC* rc);
  // Appends the pane (owned from here on) unless it is listed already.
  void AddPane(WrapperPaneBase* pane);
  WrapperPaneBase* FindPane(WrapperPaneBase* pane);
  int GetPaneCount() const { return int(m_panes.size()); }
  bool IsDrawOverKel() const { return m_drawOverKel; }
  void SetDrawOverKel(bool on) { m_drawOverKel = on; }
  UIObjectBase* GetOwner() const { return m_owner; }

  static void SetDefaultFont(ERFont* font) { s_pDefaultFont = font; }
  static ERFont* GetDefaultFont() { return s_pDefaultFont; }
  static float GetDefaultTextFontSize() { return s_fDefaultTextFontSize; }
  static ItemStyle GetDefaultTextStyle() { return s_defaultTextStyle; }

 private:
  UIObjectBase* m_owner = nullptr;
  std::vector<WrapperPaneBase*> m_panes;
  bool m_drawOverKel = true;

  static ERFont* s_pDefaultFont;
  static float s_fDefaultTextFontSize;
  static ItemStyle s_defaultTextStyle;
};
