// The items of a native pane: icons (a shader drawn as a rectangle) and wrapped text. Items are
// started by their constructors and owned by their pane.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "ui/host/TextBlock.h"

class ERC;
class ERFont;
class ERShader;

enum ItemType : int32_t { kPaneTextItem = 0, kPaneIconItem = 3 };
// A row of the style table (0 to 9).
using ItemStyle = int32_t;

class PaneItem {
 public:
  // Flags, bit 0 the lowest.
  static constexpr uint32_t kEnabled = 1u << 0;
  static constexpr uint32_t kSizeDirty = 1u << 1;
  static constexpr uint32_t kSelected = 1u << 2;
  static constexpr uint32_t kDrawBeforeKel = 1u << 3;
  static constexpr uint32_t kWaitingToReset = 1u << 23;
  static constexpr uint32_t kGotKelPosX = 1u << 24;
  static constexpr uint32_t kGotKelPosY = 1u << 25;

  explicit PaneItem(ItemType type) : m_type(type) {}
  virtual ~PaneItem() = default;
  PaneItem(const PaneItem&) = delete;
  PaneItem& operator=(const PaneItem&) = delete;

  virtual void Startup() {}
  virtual void Shutdown() {}
  // The flags back to enabled alone.
  virtual void Reset() { m_flags = kEnabled; }
  virtual void CalculateSize() {}
  virtual void Draw(ERC* rc, float alpha) {}
  virtual void SetPos(const EVec2& position) { m_position = position; }
  virtual EVec2& GetPos() { return m_position; }
  virtual void SetPosX(float x) { m_position.x = x; }
  virtual float GetPosX() { return m_position.x; }
  virtual void SetPosY(float y) { m_position.y = y; }
  virtual float GetPosY() { return m_position.y; }
  // The size setters store and clear kSizeDirty; the getters work the size out first.
  virtual void SetSize(const EVec2& size);
  virtual EVec2& GetSize();
  virtual void SetSizeX(float x);
  virtual float GetSizeX();
  virtual void SetSizeY(float y);
  virtual float GetSizeY();

  ItemType GetType() const { return m_type; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsEnabled() const { return (m_flags & kEnabled) != 0; }
  bool IsSelected() const { return (m_flags & kSelected) != 0; }
  void SetSelected(bool on) { m_flags = on ? (m_flags | kSelected) : (m_flags & ~kSelected); }
  bool IsDrawBeforeKel() const { return (m_flags & kDrawBeforeKel) != 0; }
  void SetDrawBeforeKel(bool on) {
    m_flags = on ? (m_flags | kDrawBeforeKel) : (m_flags & ~kDrawBeforeKel);
  }
  bool IsGotKelPosX() const { return (m_flags & kGotKelPosX) != 0; }
  bool IsGotKelPosY() const { return (m_flags & kGotKelPosY) != 0; }

 protected:
  ItemType m_type;
  uint32_t m_flags = kEnabled;
  EVec2 m_position{0.0f, 0.0f};
  EVec2 m_size{0.0f, 0.0f};
};

// An icon: a shader (one reference held) drawn centred on the position at the item's size.
class IconItem : public PaneItem {
 public:
  IconItem();
  ~IconItem() override;

  void Startup() override { m_shader = nullptr; }
  void Shutdown() override { ReleaseShader(); }
  void Draw(ERC* rc, float paneAlpha) override;
  virtual void SetColor(const EVec4& colour);
  virtual EVec4 GetColor();

  // Takes over one reference of the shader (null: none).
  void SetShader(ERShader* shader) { m_shader = shader; }
  ERShader* GetShader() const { return m_shader; }
  // Drops the shader's reference.
  void ReleaseShader();
  void SetAlpha(float alpha) { m_alpha = alpha; }
  float GetAlpha() const { return m_alpha; }

 private:
  EVec3 m_colour{1.0f, 1.0f, 1.0f};
  float m_alpha = 1.0f;
  ERShader* m_shader = nullptr;
};

// Draws the shader as a rectangle of `size` centred on `centre`, blended when the colour's alpha
// is not 1.
void DrawIcon(ERC* rc, const EVec2& centre, const EVec2& size, const EVec4& colour,
              ERShader* shader);

// A text item's base: a text block and a style. Positions are the text block's.
class TextBaseItem : public PaneItem {
 public:
  // A selected item is drawn this much larger.
  static constexpr float kSelectedScale = 1.178f;
  static constexpr ItemStyle kSelectedStyle = 9;
  static constexpr ItemStyle kKeepWhenSelectedStyle = 7;

  explicit TextBaseItem(ItemType type);

  // The default font, the position as the box's centre, centred text, line gap 0.00223.
  void Startup() override;
  void CalculateSize() override;
  void Draw(ERC* rc, float alpha) override;
  void SetPos(const EVec2& position) override { m_text.SetPos(position); }
  EVec2& GetPos() override { return m_text.GetPos(); }
  void SetPosX(float x) override { m_text.SetPosX(x); }
  float GetPosX() override { return m_text.GetPos().x; }
  void SetPosY(float y) override { m_text.SetPosY(y); }
  float GetPosY() override { return m_text.GetPos().y; }
  virtual void SetColor(const EVec4& colour) { m_text.SetColor(colour); }
  virtual EVec4& GetColor() { return m_text.GetColor(); }
  virtual void SetAlpha(float alpha) { m_text.SetAlpha(alpha); }
  virtual float GetAlpha() { return m_text.GetAlpha(); }
  virtual void SetShadowAlpha(float alpha) { m_text.SetShadowAlpha(alpha); }
  virtual float GetShadowAlpha() { return m_text.GetShadowAlpha(); }
  virtual void SetShadowSize(float size) { m_text.SetShadowSize(size); }
  virtual float GetShadowSize() { return m_text.GetShadowSize(); }

  // A null text is ignored.
  void SetText(const unsigned short* text);
  void SetFontSize(float size);
  float GetFontSize() const { return m_text.GetFontSize(); }
  // Applies the row's colour and drop shadow; a style outside the table changes nothing.
  void SetStyle(ItemStyle style);
  ItemStyle GetStyle() const { return m_style; }
  TextBlock& GetTextBlock() { return m_text; }

 protected:
  TextBlock m_text;
  ItemStyle m_style = 0;
};

class TextItem : public TextBaseItem {
 public:
  TextItem();
  // The base's start-up, then the default text style and font size.
  void Startup() override;
};
