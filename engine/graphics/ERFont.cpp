/*
 * Reads a bitmap font, whose glyphs lie on texture pages in one or more sizes, and draws or
 * measures text with it. Load fills the font data, SetSize picks the stored size to draw from, and
 * the Draw calls go through DrawAlign to DoDraw. GetStringSize runs the same DoDraw without a
 * context, so measured and drawn widths agree. Normalized positions are turned into pixels with
 * the window size and back at the end. m_selectedPage remembers only a page index, so call Select
 * before drawing when the size or the context's shader has changed.
 */
#include "engine/graphics/ERFont.h"

#include <cmath>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/EString.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "base/stream/EMemoryReadStream.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/ResourceBodyReader.h"
#include "platform/libc/libc.h"

ERESOURCE_DEFINE_TYPE(ERFont, EResource)

ETypeInfo* gpTypeInfo_ERFont = ERFont::RegisterType(0);

// Shared by all fonts. SetSize applies it once, when called, so a later change reaches a font only
// through another SetSize; DoDraw draws nothing while either part is 0.
EVec2 ERFont::m_vScaler(1.0f, 1.0f);

void* ERFont::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(static_cast<uint32_t>(size), 16, 0, 0);
}

void ERFont::operator delete(void* p) { MainHeap()->Free(p); }

ERFont::~ERFont() { Deallocate(); }

namespace {

// The integer part of v + 0.5. Values beyond the integers' range (from a damaged font's metrics)
// are whole already and stay as they are, as does NaN: converting them to int is undefined.
float FontSnap(float v) {
  if (!(v > -2147483520.0f && v < 2147483520.0f)) return v;
  // The cast drops the fraction toward zero: 2.5 gives 3, 2.4 gives 2 and -1.2 gives 0.
  return float(int(v + 0.5f));
}

// Gives the bytes that may still be read from the current position: the smaller of what the file
// and the entry have left, or the file's rest alone when length is 0. For an entry of 50 bytes at
// 100, read up to 120, that is at most 30. Both differences stop at 0 instead of wrapping.
uint32_t FontBodyLimit(EFile& file, uint32_t start, uint32_t length) {
  const uint32_t at = file.Tell();
  const uint32_t fileLeft = at < file.GetLength() ? file.GetLength() - at : 0;
  if (length == 0) return fileLeft;
  const uint32_t used = at - start;
  const uint32_t entryLeft = used < length ? length - used : 0;
  return entryLeft < fileLeft ? entryLeft : fileLeft;
}

}  // namespace

bool ERFont::Load(EFile& file, unsigned int length) {
  // The shaders are released through the list of sizes, so this must come before the font data is
  // emptied. m_size points into that data and is cleared with it.
  Deallocate();
  m_fontData.Deallocate();
  m_size = nullptr;
  m_loaded = false;
  const uint32_t start = file.Tell();
  EDataHeader header;
  const FileHeader found =
      ReadFileHeader(file, header, kFileType, kMinVersion, kMaxVersion, length);
  if (found == FileHeader::kOutsideEntry) {
    file.Seek(start, EFile::kSeekStart);
    return false;
  }
  uint32_t bodySize = 0;
  if (found == FileHeader::kBody) {
    bodySize = header.GetSize();
  } else {
    // No header: the resource's name comes first, then the data to the end of the entry.
    EString name;
    bool named = false;
    {
      // The reader reads ahead; the file is after the name once it is gone.
      ResourceBodyReader nameReader(file, FontBodyLimit(file, start, length));
      named = nameReader.String(name);
    }
    if (!named) {
      file.Seek(start, EFile::kSeekStart);
      return false;
    }
    SetResName(name.c_str());
    bodySize = FontBodyLimit(file, start, length);
  }
  bool ok = false;
  {
    // The size is checked against what the reader can hold before memory is taken, so a damaged
    // size does not ask for a huge block.
    ResourceBodyReader body(file, bodySize, ResourceBodyReader::kHeaderSize);
    auto* bytes = bodySize != 0 && body.CanHold(bodySize, 1)
                      ? static_cast<uint8_t*>(MainHeap()->MallocWrapper(bodySize, 0))
                      : nullptr;
    if (bytes != nullptr && body.Bytes(bytes, bodySize)) {
      EMemoryReadStream stream(bytes, bodySize);
      // The stored versions of the font data's class and of its base.
      unsigned short dataVersion = 0xFFFF;
      unsigned short baseVersion = 0xFFFF;
      stream >> dataVersion >> baseVersion;
      // Both read versions are kept in the classes' shared type information and have to be set
      // before Read runs.
      EFontData::m_typeInfo.SetReadVersion(dataVersion);
      EStorable::m_typeInfo.SetReadVersion(baseVersion);
      if (!stream.ReadFailed() && dataVersion == 0) {
        m_fontData.Read(stream);
        // A font without sizes counts as failed, because the code below takes the first size
        // without a test.
        ok = !stream.ReadFailed() && !m_fontData.m_sizes.IsEmpty();
      }
    }
    if (bytes != nullptr) MainHeap()->Free(bytes);
  }
  if (!ok) {
    m_fontData.Deallocate();
    file.Seek(start, EFile::kSeekStart);
    return false;
  }
  // Until SetSize is called the first size is drawn at its own nominal height, which is a scale of
  // 1.
  m_size = m_fontData.m_sizes.GetData(m_fontData.m_sizes.Head());
  m_height = float(m_size->m_nominalSize);
  m_loaded = true;
  return true;
}

// Releases only the page shaders. The sizes, the glyph data and m_size stay, which is why Load
// clears those itself.
void ERFont::Deallocate() {
  for (auto p = m_fontData.m_sizes.Head(); p != nullptr; p = m_fontData.m_sizes.Next(p)) {
    m_fontData.m_sizes.GetData(p)->DeallocateShaders();
  }
  m_selectedPage = -1;
}

// Fetches shaders for the current size only, and only for pages that have none yet. DoDraw calls
// it each time, so a size picked by SetSize gets its shaders at the next draw, and a page whose
// shader was not found is tried again.
void ERFont::LoadFont() {
  if (m_size == nullptr) return;
  for (int i = 0; i < m_size->GetPageCount(); ++i) {
    EFontPage* page = m_size->GetPage(i);
    if (page->m_shader == nullptr && page->m_shaderId != 0) {
      page->m_shader = static_cast<ERShader*>(_shaderman.AddRef(page->m_shaderId, nullptr, 0));
    }
  }
}

// Forgets the selected page, so that the next SelectPage sets the shader even for the same index.
void ERFont::Select(ERC* rc) {
  LoadFont();
  m_selectedPage = -1;
}

void ERFont::SetSize(float height, float widthScale, bool chooseSize) {
  const float h = height * m_vScaler.y;
  const float w = m_vScaler.x != 0.0f ? widthScale * m_vScaler.y / m_vScaler.x : widthScale;
  if (chooseSize) {
    // Prefers scaling a larger size down to scaling a smaller one up. For h = 20, a first size of
    // 18 gives way to 36, as 36 / 20 = 1.8 is within 2, but not to 48, at 2.4. Once a larger size
    // is held, only a closer larger one or an exact match replaces it; among smaller sizes the
    // largest wins.
    EFontSize* candidate = nullptr;
    float candidateD = 0.0f;
    for (auto p = m_fontData.m_sizes.Head(); p != nullptr; p = m_fontData.m_sizes.Next(p)) {
      EFontSize* size = m_fontData.m_sizes.GetData(p);
      const float d = float(size->m_nominalSize) - h;
      if (d == 0.0f) {
        candidate = size;
        break;
      }
      if (candidate == nullptr) {
        candidate = size;
        candidateD = d;
      } else if (d < 0.0f) {
        if (candidateD < 0.0f && candidateD < d) {
          candidate = size;
          candidateD = d;
        }
      } else if (std::fabs(d) < std::fabs(candidateD) ||
                 (candidateD < 0.0f && float(size->m_nominalSize) / h <= 2.0f)) {
        candidate = size;
        candidateD = d;
      }
    }
    if (candidate != nullptr) m_size = candidate;
  }
  // The wanted height is kept, not the chosen size's: DoDraw scales by the ratio of the two.
  m_height = h;
  m_widthScale = w;
}

unsigned int ERFont::GetChar(const void* text, bool wide, int index) {
  if (text == nullptr) return 0;
  if (wide) return static_cast<const unsigned short*>(text)[index];
  return static_cast<const unsigned char*>(text)[index];
}

// The capacity counts the closing 0, so at most capacity - 1 units are written before it, and a
// longer text is cut. The text must not be null; the callers test that.
int ERFont::ConvertUtf8(const char* text, unsigned short* out, int capacity) {
  if (capacity <= 0) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  int n = 0;
  size_t i = 0;
  while (s[i] != 0 && n < capacity - 1) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out[n++] = b;
      i += 1;
    } else if ((b & 0xE0) == 0xC0) {
      if (s[i + 1] == 0) break;  // the terminator cuts the character
      out[n++] = uint16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      if (s[i + 1] == 0 || s[i + 2] == 0) break;
      // The cast to 16 bits drops the lead byte's marker. For E2 82 AC the parts are 0x2000, 0x080
      // and 0x2C, together 0x20AC.
      out[n++] = uint16_t((b << 12) | ((s[i + 1] << 6) & 0xFFF) | (s[i + 2] & 0x3F));
      i += 3;
    } else {
      // A four-byte character therefore gives no output: its lead byte and the three after it each
      // end up here.
      i += 1;  // any other byte with the top bit set is skipped alone
    }
  }
  out[n] = 0;
  return n;
}

// The size in pixels that normalized coordinates are multiplied by. With neither a window nor
// graphics it is 1 x 1, which leaves coordinates unchanged.
EVec2 ERFont::WindowSize(EWindow* window) {
  if (window == nullptr) window = EWindow::GetCurrentWindow();
  if (window != nullptr) {
    const EMat4& m = window->GetWindowMatrix();
    return EVec2(m[0][0], m[1][1]);
  }
  if (_pGfx != nullptr) return EVec2(_pGfx->GetScreenXSize(), _pGfx->GetScreenYSize());
  return EVec2(1.0f, 1.0f);
}

void ERFont::SnapPosToPixel(EVec2& pos, bool x, bool y, EWindow* window) {
  if (x) pos.x = FontSnap(pos.x);
  if (y) pos.y = FontSnap(pos.y);
}

void ERFont::SnapPosToPixelNormalize(EVec2& pos, bool x, bool y, EWindow* window) {
  const EVec2 unit = WindowSize(window);
  // Rounds in pixels and goes back: on a width of 640, 0.3333 becomes 213.3, then 213, then
  // 0.3328125. An axis of size 0 is left alone, as it could not be divided by.
  if (x && unit.x != 0.0f) pos.x = FontSnap(pos.x * unit.x) / unit.x;
  if (y && unit.y != 0.0f) pos.y = FontSnap(pos.y * unit.y) / unit.y;
}

void ERFont::SelectPage(ERC* rc, int page) {
  if (page == m_selectedPage || m_size == nullptr || page < 0 || page >= m_size->GetPageCount())
    return;
  m_selectedPage = page;
  ERShader* shader = m_size->GetPage(page)->m_shader;
  if (rc == nullptr) return;
  if (shader != nullptr) shader->Select(rc, 0);
  // The page's shader sets its own depth modes: the Z-test settings in force go back into the
  // context, so that text keeps the caller's Z state.
  uint8_t test = 0, compare = 0, noUpdate = 0;
  _ngcRenderer.GetZTestSettings(test, compare, noUpdate);
  rc->ZTest(test != 0, compare, noUpdate, 0);
}

// Moves the rectangle's centre to the origin and puts the shift into the matrix, so every corner
// still lands in the same place. For corners (10, 20) and (30, 60), hw - rect[2] is -20 and hh -
// rect[3] is -40, so an identity matrix gains a translation of (20, 40) and the rectangle becomes
// (-10, -20) to (10, 20). The matrix goes first because it needs the old corners.
void ERFont::CenterRectAndShiftMatrix(float* rect, EMat4& matrix) {
  const float hw = (rect[2] - rect[0]) * 0.5f;
  const float hh = (rect[3] - rect[1]) * 0.5f;
  for (int c = 0; c < 4; ++c) {
    matrix[3][c] -= (hw - rect[2]) * matrix[0][c] + (hh - rect[3]) * matrix[1][c];
  }
  rect[0] = -hw;
  rect[1] = -hh;
  rect[2] = hw;
  rect[3] = hh;
}

namespace {

uint8_t FontRotl8(uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); }

float FontRand() { return float(clib::rand()) / 32767.0f; }

// The glyph matrix in front of which a rotation about Z by `angle` applies.
void FontPreRotateZ(EMat4& m, float angle) { m.PreRotateZ(angle); }

}  // namespace

// Changes one glyph's matrix; i is the character's index in the string, counting characters
// without a glyph. Codes 1 and 4 also write a new m_p1 into the command, so one command must be
// passed along from glyph to glyph.
void ERFont::ProcessFontFX(fontFXcommand* command, EMat4* matrix, int i) {
  if (command == nullptr || matrix == nullptr) return;
  EMat4& m = *matrix;
  const uint8_t p1 = command->m_p1, p2 = command->m_p2, p3 = command->m_p3;
  switch (command->m_code) {
    case 1: {
      // Shakes the glyph by up to a / 2 each way and turns it by up to pi / 32, with about one in
      // ten enlarged. Seeding from p1 makes the same start value repeat the same shake, and the
      // last number drawn seeds the next glyph. The order of the draws is part of the result.
      const float a = float(p2) / 25600.0f;
      clib::srand(unsigned(p1) | (unsigned(p1 ^ 0xA6) << 16));
      float r = FontRand();
      m[3][0] += r * a - a / 2.0f;
      r = FontRand();
      m[3][1] += r * a - a / 2.0f;
      r = FontRand();
      FontPreRotateZ(m, float(M_PI) / 32.0f * (2.0f * r - 1.0f));
      r = FontRand();
      if (r < 0.1f) m.PreScale(1.3f);
      r = FontRand();
      command->m_p1 = uint8_t(std::floor(255.0f * r));
      break;
    }
    case 2: {
      // A sine wave along the text: p1 is the phase in 256ths of a turn (64 is 90 degrees), p2 /
      // 128 the height, and p3 the phase step per character.
      const float degrees = 1.40625f * (float(p1) + 0.234375f * float(p3) * float(i));
      m[3][1] += float(p2) / 128.0f * std::sin(degrees * float(M_PI) / 180.0f);
      break;
    }
    case 3: {
      // Scales most at character p3 and fades out over p2 neighbours. With p1 = 192, p2 = 3 and p3
      // = 5, character 5 is scaled by 1.5, character 7 by 1.25, and character 9, four away, not at
      // all.
      const int d = std::abs(int(int8_t(p3)) - i);
      if (d <= p2) {
        const float s =
            (128.0f + (float(p1) - 128.0f) * float(p2 + 1 - d) / float(p2 + 1)) / 128.0f;
        m.PreScale(s);
      }
      break;
    }
    case 4: {
      const float turn = 2.0f * float(p2 + 256 * p3);
      // The low bit of p1 picks the direction of the turn. The angle sets an axis in the XY plane
      // about which the glyph is tilted by 45 degrees.
      float angle = float(p1) / 256.0f * 360.0f + ((p1 & 1) != 0 ? turn : -turn);
      angle = std::fmod(angle, 360.0f);
      const float rad = angle * float(M_PI) / 180.0f;
      EMat4 rotation;
      rotation.Id();
      rotation.Rotate(EVec3(std::cos(rad), std::sin(rad), 0.0f), float(M_PI) / 4.0f);
      m = rotation * m;
      command->m_p1 = FontRotl8(uint8_t(FontRotl8(p1, 2) ^ 0xA4), 1);
      break;
    }
    case 5:
      // Shows only the characters before p3 and shrinks the rest to nothing off to the side; a p3
      // of 0 or below hides the whole text.
      if (i >= int(int8_t(p3))) {
        m.PreScale(0.0f);
        m[3][0] = -10.0f;
        m[3][1] = -10.0f;
      }
      break;
    case 6:
      m.PreScale(1.4f);
      break;
    case 7:
    case 8:
      // The two bytes form a signed 16-bit angle of about -1 to 1 radian: 0x40 and 0x00 give
      // roughly 0.5.
      FontPreRotateZ(m, float(int16_t(uint16_t(p2 << 8 | p3))) / 32767.0f);
      break;
    default:
      break;
  }
}

// Measures the text and, when rc is given, draws it. The work is done in pixels: positions are
// multiplied by unit on entry and divided by it at the end, and a unit of (1, 1) marks pixel
// coordinates. The result is the position where the text ends, which equals its size only when pos
// is (0, 0).
EVec2 ERFont::DoDraw(ERC* rc, const unsigned short* text, EVec2 pos, bool snapX, bool snapY,
                     EMat4* matrix, EFontMatrixType matrixType, fontFXcommand* effect, EVec2 pivot,
                     const EVec2& unit) {
  if (text == nullptr || m_vScaler.x == 0.0f || m_vScaler.y == 0.0f) return EVec2(0.0f, 0.0f);
  LoadFont();
  if (m_size == nullptr) return EVec2(0.0f, 0.0f);
  const bool normalized = !(unit.x == 1.0f && unit.y == 1.0f);
  pos.x *= unit.x;
  pos.y *= unit.y;
  pivot.x *= unit.x;
  pivot.y *= unit.y;
  const bool aligned = m_size->m_pixelAligned == 1;
  if (aligned) {
    if (snapX) pos.x = FontSnap(pos.x), pivot.x = FontSnap(pivot.x);
    if (snapY) pos.y = FontSnap(pos.y), pivot.y = FontSnap(pivot.y);
  }
  const EFontData& fd = m_fontData;
  const float H = m_height;
  const float W = m_widthScale;
  // s turns design units into pixels and t turns page texels into pixels. With H = 32, a design
  // height of 1000 and a nominal size of 16, s is 0.032 and t is 2, so a row of 20 texels is drawn
  // 39 high.
  const float s = fd.m_designHeight != 0 ? H / float(fd.m_designHeight) : 0.0f;
  const float t = m_size->m_nominalSize != 0 ? H / float(m_size->m_nominalSize) : 0.0f;
  const float T = 1.0f + float(fd.m_lowerMetric) * s;
  const float E = 1.0f + float(fd.m_upperMetric) * s;
  const float C = float(m_size->m_rowHeight) * t - 1.0f;
  const float M = W * float(fd.m_missingGlyphAdvance) * s;
  const float y0 = pos.y - T;
  const float y1 = y0 + C;

  // One walk of the string: the pen's end, and the page's glyphs handed to `emit`.
  auto walk = [&](auto&& emit) {
    float pen = pos.x;
    for (int i = 0; text[i] != 0; ++i) {
      const unsigned int c = text[i];
      const unsigned int n = text[i + 1];
      if (const EFontCharacter* g = m_size->FindCharacter(c)) {
        // The rectangle reaches one pixel past the pen on both sides. From pen 10, a glyph 12 wide
        // covers 9 to 21 and leaves the pen at 20, so the next rectangle starts at 19.
        const float x0 = pen - 1.0f;
        // The glyph width in 64 bits: a damaged font may hold edges far apart.
        const float x1 = x0 + float(int64_t{g->m_right} - g->m_left) * W * t;
        emit(*g, i, x0, x1);
        pen = x1 - 1.0f;
      } else {
        pen += M;
      }
      if (n != 0) {
        float k = float(fd.GetKerning(c, n)) * W;
        if (aligned && k > -2147483520.0f && k < 2147483520.0f)
          k = float(int(k >= 0.0f ? k + 0.5f : k - 0.5f));
        pen += k * s;
      }
    }
    return pen;
  };

  const float end = walk([](const EFontCharacter&, int, float, float) {});
  if (rc != nullptr && m_size->GetPageCount() > 0) {
    rc->EnableRasterModes(0x8000 | 0x40, 0);
    const int pages = m_size->GetPageCount();
    // Pages without a glyph of this text are skipped and cost no shader change. A single page
    // needs no count.
    int counts[EFontSize::kMaxPages] = {};
    if (pages > 1) {
      for (int i = 0; text[i] != 0; ++i) {
        if (const EFontCharacter* g = m_size->FindCharacter(text[i])) ++counts[g->m_page];
      }
    } else {
      counts[0] = 1;
    }
    // The projection a transformed glyph is sent with (pixel drawing only).
    EMat4 projection;
    projection.Id();
    if (matrix != nullptr && !normalized) {
      if (E3DWindow* w3 = EWindow::GetCurrent3DWindow()) {
        projection = w3->GetNormalizedProjection();
      } else if (EWindow* w2 = EWindow::GetCurrentWindow()) {
        const EMat4& wm = w2->GetWindowMatrix();
        projection.Ortho(0.0f, wm[0][0], wm[1][1], 0.0f, 0.01f, 10.0f);
        for (int c = 0; c < 4; ++c) {
          // Takes the range -1 to 1 to 0 to 1 and flips y: an x of -1 and a y of 1 both become 0.
          projection[0][c] *= 0.5f;
          projection[1][c] *= -0.5f;
        }
        projection[3][0] = 0.5f * projection[3][0] + 0.5f;
        projection[3][1] = -0.5f * projection[3][1] + 0.5f;
      }
    }
    // Effects change their command, so a copy is used and the caller's stays the same from draw to
    // draw.
    fontFXcommand command;
    if (effect != nullptr) command = *effect;
    // A glyph with a matrix takes 16 floats instead of 8, so half as many fit in the buffer.
    const int perBatch = matrix != nullptr ? kRectBatch / 2 : kRectBatch;
    float buffer[kRectBatch * 8];
    // Starting with the page already selected saves a shader change: with three pages and page 2
    // selected, the order is 2, 0, 1.
    const int first = m_selectedPage >= 0 && m_selectedPage < pages ? m_selectedPage : 0;
    for (int v = 0; v < pages; ++v) {
      const int page = (first + v) % pages;
      if (counts[page] == 0) continue;
      SelectPage(rc, page);
      const EFontPage* fp = m_size->GetPage(page);
      const float invW = fp->m_width != 0 ? 1.0f / float(fp->m_width) : 0.0f;
      const float invH = fp->m_height != 0 ? 1.0f / float(fp->m_height) : 0.0f;
      rc->AlphaTest(false, 5, 0.5f, 0);
      int count = 0;
      auto flush = [&] {
        if (count == 0) return;
        if (matrix != nullptr) {
          rc->RectListRot(count, buffer, m_colour, kFontZValue);
        } else {
          rc->RectList(count, buffer, m_colour, kFontZValue);
        }
        count = 0;
      };
      walk([&](const EFontCharacter& g, int i, float x0, float x1) {
        // Every page walks the whole string, so the pen and index stay right while other pages'
        // glyphs are passed over.
        if (g.m_page != page) return;
        const int rh = m_size->m_rowHeight;
        float rect[8] = {x0,
                         y0,
                         x1,
                         y1,
                         float(g.m_left) * invW,
                         float((g.m_row + 1) * rh - 1) * invH,
                         float(g.m_right) * invW,
                         float(g.m_row * rh) * invH};
        float* out = buffer + (matrix != nullptr ? 16 : 8) * count;
        if (matrix == nullptr) {
          for (int k = 0; k < 8; ++k)
            out[k] = normalized ? rect[k] / (k % 2 == 0 ? unit.x : unit.y) : rect[k];
          // Texture coordinates stay as they are.
          for (int k = 4; k < 8; ++k) out[k] = rect[k];
        } else {
          EMat4 m = *matrix;
          if (command.m_code != 0) ProcessFontFX(&command, &m, i);
          const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
          if (!normalized) {
            // Each glyph turns about its own centre, or all of them about the shared pivot.
            const float px = matrixType == kFontMatrixGlyph ? cx : pivot.x;
            const float py = matrixType == kFontMatrixGlyph ? cy : pivot.y;
            m.PreTranslate(-px, -py, 0.0f);
            m.PostTranslate(px, py, 0.0f);
            CenterRectAndShiftMatrix(rect, m);
            m = m * projection;
          } else {
            // Here only the glyph's centre is moved, and the rectangle keeps its size. The pivot
            // type uses the whole matrix; otherwise the distance from the pivot is just scaled:
            // centre 120, pivot 100 and scale 2 give 140.
            const float rx = cx - pivot.x, ry = cy - pivot.y;
            float nx, ny;
            if (matrixType == kFontMatrixPivot) {
              nx = rx * m[0][0] + ry * m[1][0] + m[3][0];
              ny = rx * m[0][1] + ry * m[1][1] + m[3][1];
            } else {
              nx = rx * m.GetScaleX();
              ny = ry * m.GetScaleY();
            }
            nx += pivot.x;
            ny += pivot.y;
            const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
            rect[0] = (nx - hw) / unit.x;
            rect[1] = (ny - hh) / unit.y;
            rect[2] = (nx + hw) / unit.x;
            rect[3] = (ny + hh) / unit.y;
          }
          for (int k = 0; k < 8; ++k) out[k] = rect[k];
          const float block[8] = {m[0][0], m[0][1], m[3][0], 0.0f, m[1][0], m[1][1], m[3][1], 0.0f};
          for (int k = 0; k < 8; ++k) out[8 + k] = block[k];
        }
        if (++count == perBatch) flush();
      });
      flush();
    }
    rc->DisableRasterModes(0x8000, 0);
  }
  EVec2 size(end, y0 + E);
  if (aligned) {
    if (snapX) size.x = FontSnap(size.x);
    if (snapY) size.y = FontSnap(size.y);
  }
  size.x /= unit.x;
  size.y /= unit.y;
  return size;
}

EVec2 ERFont::DrawAlign(ERC* rc, const unsigned short* text, const EVec2& pos, EFontAlignX alignX,
                        EFontAlignY alignY, EMat4* matrix, EFontMatrixType matrixType,
                        fontFXcommand* effect, bool normalized) {
  static const unsigned short kEmpty[1] = {0};
  EVec2 size(0.0f, 0.0f);
  if (alignX == kFontAlignRight || alignX == kFontAlignCenterX) {
    size = GetStringSize(text, nullptr, normalized);
  } else if (alignY == kFontAlignBottom || alignY == kFontAlignCenterY) {
    // The height does not depend on the text, so an empty string is enough when only y needs it.
    size = GetStringSize(kEmpty, nullptr, normalized);
  }
  EVec2 at = pos;
  bool snapX = false, snapY = false;
  if (m_size != nullptr && m_size->m_pixelAligned == 1) {
    // Right and bottom alignment round the anchor, so that edge falls on a whole pixel; the others
    // leave rounding to DoDraw, which rounds the start. At x = 100.4 and width 37, right alignment
    // starts at 63, while centring starts at 81.9 and is rounded to 82.
    const bool fixX = alignX == kFontAlignRight;
    const bool fixY = alignY == kFontAlignBottom;
    if (normalized) {
      SnapPosToPixelNormalize(at, fixX, fixY);
    } else {
      SnapPosToPixel(at, fixX, fixY);
    }
    snapX = !fixX;
    snapY = !fixY;
  }
  EVec2 start = at;
  if (alignX == kFontAlignCenterX) start.x = at.x - size.x / 2.0f;
  if (alignX == kFontAlignRight) start.x = at.x - size.x;
  if (alignY == kFontAlignCenterY) start.y = at.y - size.y / 2.0f;
  if (alignY == kFontAlignBottom) start.y = at.y - size.y;
  const EVec2 unit = normalized ? WindowSize(nullptr) : EVec2(1.0f, 1.0f);
  // The pivot is the caller's unrounded position, not the aligned start.
  return DoDraw(rc, text, start, snapX, snapY, matrix, matrixType, effect, pos, unit);
}

void ERFont::Draw(ERC* rc, const unsigned short* text, const EVec2& pos, EFontAlignX alignX,
                  EFontAlignY alignY, EVec2* outSize, EMat4* matrix, EFontMatrixType matrixType,
                  fontFXcommand* effect, bool normalized) {
  const EVec2 size =
      DrawAlign(rc, text, pos, alignX, alignY, matrix, matrixType, effect, normalized);
  // This is where the text ends, not its extent.
  if (outSize != nullptr) *outSize = size;
}

void ERFont::Draw(ERC* rc, const char* text, const EVec2& pos, EFontAlignX alignX,
                  EFontAlignY alignY, EVec2* outSize, EMat4* matrix, EFontMatrixType matrixType,
                  fontFXcommand* effect, bool normalized) {
  // On this return, or when memory runs out, outSize is left untouched.
  if (text == nullptr || text[0] == 0) return;
  auto* units = static_cast<unsigned short*>(
      MainHeap()->MallocWrapper(kConversionUnits * sizeof(unsigned short), 0));
  if (units == nullptr) return;
  ConvertUtf8(text, units, kConversionUnits);
  Draw(rc, units, pos, alignX, alignY, outSize, matrix, matrixType, effect, normalized);
  MainHeap()->Free(units);
}

void ERFont::DrawDs(ERC* rc, const unsigned short* text, const EVec2& pos, EFontAlignX alignX,
                    EFontAlignY alignY, EVec2* outSize, float shadowOffset, float shadowAlpha,
                    bool normalized) {
  // Whole pixels, at least one: 2.7 gives 2, while 0.3 and NaN give 1.
  const float offset = !(shadowOffset >= 1.0f)        ? 1.0f
                       : shadowOffset < 2147483520.0f ? float(int(shadowOffset))
                                                      : shadowOffset;
  const float px = _pGfx != nullptr ? _pGfx->GetXPixelSize() : 0.0f;
  const float py = _pGfx != nullptr ? _pGfx->GetYPixelSize() : 0.0f;
  const EVec4 colour = m_colour;
  m_colour = EVec4(0.0f, 0.0f, 0.0f, shadowAlpha);
  // The shadow goes first so that the text covers it, and its end position is not reported.
  Draw(rc, text, EVec2(pos.x + offset * px, pos.y + offset * py), alignX, alignY, nullptr, nullptr,
       kFontMatrixGlyph, nullptr, normalized);
  m_colour = colour;
  Draw(rc, text, pos, alignX, alignY, outSize, nullptr, kFontMatrixGlyph, nullptr, normalized);
}

EVec2 ERFont::GetStringSize(const unsigned short* text, EWindow* window, bool normalized) {
  const EVec2 unit = normalized ? WindowSize(window) : EVec2(1.0f, 1.0f);
  // Starting at (0, 0) makes the returned end position the size.
  return DoDraw(nullptr, text, EVec2(0.0f, 0.0f), true, true, nullptr, kFontMatrixGlyph, nullptr,
                EVec2(0.0f, 0.0f), unit);
}

EVec2 ERFont::GetStringSize(const char* text, EWindow* window, bool normalized) {
  if (text == nullptr) return EVec2(0.0f, 0.0f);
  auto* units = static_cast<unsigned short*>(
      MainHeap()->MallocWrapper(kConversionUnits * sizeof(unsigned short), 0));
  if (units == nullptr) return EVec2(0.0f, 0.0f);
  ConvertUtf8(text, units, kConversionUnits);
  const EVec2 size = GetStringSize(units, window, normalized);
  MainHeap()->Free(units);
  return size;
}

float ERFont::GetLineSpacing(EWindow* window, bool normalized) {
  static const unsigned short kEmpty[1] = {0};
  const float h = GetStringSize(kEmpty, window, normalized).y;
  const int32_t range = m_fontData.m_upperMetric - m_fontData.m_lowerMetric;
  if (range == 0) return 0.0f;
  const float lines = m_fontData.m_lineHeight > 0 ? float(m_fontData.m_lineHeight) : 1.0f;
  // An empty line's height over the metric range is the scale from design units: metrics 800 and
  // -200 with a height of 20 give 0.02, so a line height of 1200 becomes 24.
  return lines * h / float(range);
}
