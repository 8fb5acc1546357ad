// The font resource: registered as "ERFont" (version 0) and built by EFontManager from its
// archive. It holds the bitmap font data (metrics, kerning pairs, pre-rendered sizes with their
// glyph pages and glyph records), selects the size nearest to a requested pixel height, measures
// strings and draws 8-bit (UTF-8) or 16-bit strings into a render context as lists of textured
// rectangles, with alignment, kerning, snapping to whole pixels, an optional transform per glyph
// and a few animated per-character effects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/graphics/EFontData.h"
#include "engine/resource/EResource.h"

class EFile;
class ERC;
class EWindow;

enum EFontAlignX : int32_t { kFontAlignLeft = 0, kFontAlignRight = 1, kFontAlignCenterX = 2 };
enum EFontAlignY : int32_t { kFontAlignTop = 0, kFontAlignBottom = 1, kFontAlignCenterY = 2 };
enum EFontMatrixType : int32_t { kFontMatrixGlyph = 0, kFontMatrixPivot = 1 };

// An animated effect a character: the code (0: none) and three parameters; P2 and P3 together
// (P2 first) are one 16-bit signed value for codes 7 and 8.
struct fontFXcommand {
  uint8_t m_code = 0;
  uint8_t m_p1 = 0;
  uint8_t m_p2 = 0;
  uint8_t m_p3 = 0;
};

class ERFont : public EResource {
 public:
  // Objects live in MainHeap, aligned to 16 bytes.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERFont() = default;
  ~ERFont() override;
  ERESOURCE_DECLARE_TYPE(ERFont)

  // Reads the resource file header (type "FONT", version 11; a file without one starts with the
  // name) and the font data, within `length` bytes (0: not known), and selects the first size.
  // False (the font empty) when the data is damaged or holds no size.
  bool Load(EFile& file, unsigned int length);
  void Load(EFile& file) override { Load(file, 0); }
  // Releases the shaders of the pages.
  void Deallocate();
  // Takes the shader of every page of the selected size that has none yet.
  void LoadFont();
  void Select(ERC* rc);

  void SetSize(float height, float widthScale = 1.0f, bool chooseSize = true);
  void SetColor(const EVec4& colour) { m_colour = colour; }
  const EVec4& GetColor() const { return m_colour; }
  float GetHeight() const { return m_height; }
  float GetWidthScale() const { return m_widthScale; }
  EFontSize* GetSelectedSize() const { return m_size; }
  EFontData& GetFontData() { return m_fontData; }
  int GetSelectedPage() const { return m_selectedPage; }

  void Draw(ERC* rc, const char* text, const EVec2& pos, EFontAlignX alignX = kFontAlignLeft,
            EFontAlignY alignY = kFontAlignTop, EVec2* outSize = nullptr, EMat4* matrix = nullptr,
            EFontMatrixType matrixType = kFontMatrixGlyph, fontFXcommand* effect = nullptr,
            bool normalized = false);
  void Draw(ERC* rc, const unsigned short* text, const EVec2& pos,
            EFontAlignX alignX = kFontAlignLeft, EFontAlignY alignY = kFontAlignTop,
            EVec2* outSize = nullptr, EMat4* matrix = nullptr,
            EFontMatrixType matrixType = kFontMatrixGlyph, fontFXcommand* effect = nullptr,
            bool normalized = false);
  void DrawDs(ERC* rc, const unsigned short* text, const EVec2& pos, EFontAlignX alignX,
              EFontAlignY alignY, EVec2* outSize, float shadowOffset, float shadowAlpha,
              bool normalized = false);
  EVec2 GetStringSize(const char* text, EWindow* window = nullptr, bool normalized = false);
  EVec2 GetStringSize(const unsigned short* text, EWindow* window = nullptr,
                      bool normalized = false);
  float GetLineSpacing(EWindow* window = nullptr, bool normalized = false);
  void SnapPosToPixel(EVec2& pos, bool x, bool y, EWindow* window = nullptr);
  void SnapPosToPixelNormalize(EVec2& pos, bool x, bool y, EWindow* window = nullptr);
  static unsigned int GetChar(const void* text, bool wide, int index);
  void SelectPage(ERC* rc, int page);
  static void ProcessFontFX(fontFXcommand* command, EMat4* matrix, int charIndex);
  static void CenterRectAndShiftMatrix(float* rect, EMat4& matrix);

  // UTF-8 into 16-bit units: at most `capacity` units including the terminating 0. Conversion
  // stops at the text's terminator (a multi-byte character cut by it is dropped) and when the
  // buffer is full. The units written before the terminator.
  static int ConvertUtf8(const char* text, unsigned short* out, int capacity);
  static constexpr int kConversionUnits = 4096;

  // The file header's type and accepted versions.
  static constexpr uint32_t kFileType = 0x464F4E54;  // "FONT"
  static constexpr uint32_t kMinVersion = 11;
  static constexpr uint32_t kMaxVersion = 11;

  // The last load read whole font data.
  bool IsLoaded() const { return m_loaded; }

  // The screen aspect correction applied by SetSize.
  static EVec2 m_vScaler;
  // The depth of every glyph rectangle.
  static constexpr float kFontZValue = 0.5f;
  // Rectangles sent in one command.
  static constexpr int kRectBatch = 22;

 private:
  EVec2 DrawAlign(ERC* rc, const unsigned short* text, const EVec2& pos, EFontAlignX alignX,
                  EFontAlignY alignY, EMat4* matrix, EFontMatrixType matrixType,
                  fontFXcommand* effect, bool normalized);
  EVec2 DoDraw(ERC* rc, const unsigned short* text, EVec2 pos, bool snapX, bool snapY,
               EMat4* matrix, EFontMatrixType matrixType, fontFXcommand* effect, EVec2 pivot,
               const EVec2& unit);
  // The current window's size in pixels (the screen's without a window).
  static EVec2 WindowSize(EWindow* window);

  EFontData m_fontData;
  float m_height = -1.0f;
  float m_widthScale = 1.0f;
  EFontSize* m_size = nullptr;
  EVec4 m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t m_selectedPage = -1;
  bool m_loaded = false;
};

extern ETypeInfo* gpTypeInfo_ERFont;
