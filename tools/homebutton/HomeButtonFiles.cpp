/*
 * Generates a complete set of sample files for the HOME button menu and writes them under a data
 * root. Each format has a function that returns its bytes in memory: a button layout, a TPL
 * texture, a BMP icon or plain text. The last function gathers these under their file names and
 * only then touches the files, leaving out the names it is told to skip. Layout and TPL values are
 * big-endian and BMP values little-endian, so each has its own pair of append helpers.
 */
#include "tools/homebutton/HomeButtonFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/gx/gx.h"
#include "platform/home/HBMHost.h"
#include "platform/tpl/tpl.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

void HomePut16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void HomePut32(std::vector<uint8_t>& out, uint32_t v) {
  HomePut16(out, v >> 16);
  HomePut16(out, v);
}
void HomePutLE16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void HomePutLE32(std::vector<uint8_t>& out, uint32_t v) {
  HomePutLE16(out, v);
  HomePutLE16(out, v >> 16);
}

bool HomeWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // An empty vector skips the write, as its data pointer may be null.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and the close counts towards success because
  // buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// The terminating zero is not copied.
std::vector<uint8_t> HomeText(const char* text) {
  return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

}  // namespace

std::vector<HomeButtonLayoutButton> DefaultHomeButtonLayout() {
  return {{0, -250, 140, 250, 200}, {1, -250, -60, -20, 60}, {2, 20, -60, 250, 60}};
}

std::vector<uint8_t> WriteHomeButtonLayout(const std::vector<HomeButtonLayoutButton>& buttons) {
  std::vector<uint8_t> out;
  HomePut32(out, kHBMLayoutMagic);
  HomePut16(out, 1);
  HomePut16(out, uint32_t(buttons.size()));
  for (const HomeButtonLayoutButton& b : buttons) {
    HomePut16(out, uint16_t(b.number));
    // Negative coordinates are stored in two's complement: -250 becomes 0xFF06. A button takes 10
    // bytes after the 8-byte header, so three make a file of 38.
    HomePut16(out, uint16_t(b.left));
    HomePut16(out, uint16_t(b.top));
    HomePut16(out, uint16_t(b.right));
    HomePut16(out, uint16_t(b.bottom));
  }
  return out;
}

// The caller must give positive sizes and width x height x 4 bytes of pixels.
std::vector<uint8_t> WriteTPLFile(const uint8_t* rgba, int width, int height) {
  std::vector<uint8_t> image;
  GXTexEncode(GX_TF_RGBA8, rgba, width, height, image);
  std::vector<uint8_t> out;
  HomePut32(out, kTPLVersion);
  HomePut32(out, 1);
  HomePut32(out, kTPLHeaderSize);
  const uint32_t header = kTPLHeaderSize + kTPLDescriptorSize;
  // The single descriptor: the offset of the texture header that follows it, then 0 for no
  // palette.
  HomePut32(out, header);
  HomePut32(out, 0);
  // Texture data must start on a 32-byte boundary, so the end of the headers is rounded up: 56
  // becomes 64. The resize below fills the gap, and must reach this same offset for the stored
  // value to hold.
  const uint32_t data = (header + kTPLTextureHeaderSize + 31) & ~31u;
  HomePut16(out, uint32_t(height));
  HomePut16(out, uint32_t(width));
  HomePut32(out, GX_TF_RGBA8);
  HomePut32(out, data);
  HomePut32(out, GX_CLAMP);
  HomePut32(out, GX_CLAMP);
  HomePut32(out, GX_LINEAR);
  HomePut32(out, GX_LINEAR);
  HomePut32(out, 0);  // LOD bias 0.0
  out.push_back(0);
  out.push_back(0);
  out.push_back(0);
  out.push_back(0);
  out.resize(data, 0);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::vector<uint8_t> WriteBanIconBitmap(const uint8_t* rgb) {
  std::vector<uint8_t> out;
  // No padding is added to the rows, while BMP wants each to be a multiple of 4 bytes;
  // kBanIconSide must therefore be a multiple of 4.
  const uint32_t pixels = kBanIconSide * kBanIconSide * 3;
  out.push_back('B');
  out.push_back('M');
  HomePutLE32(out, kBanIconHeaderSize + pixels);
  HomePutLE32(out, 0);
  HomePutLE32(out, kBanIconHeaderSize);
  // The info header starts here with its own size, 40 bytes, followed by the sides, one plane, 24
  // bits a pixel and no compression.
  HomePutLE32(out, 40);
  HomePutLE32(out, kBanIconSide);
  HomePutLE32(out, kBanIconSide);
  HomePutLE16(out, 1);
  HomePutLE16(out, 24);
  HomePutLE32(out, 0);
  HomePutLE32(out, pixels);
  for (int i = 0; i < 4; ++i) HomePutLE32(out, 0);
  // A positive height means that BMP rows run from bottom to top, so the last row goes first; each
  // pixel is stored blue, green, red.
  for (int row = kBanIconSide - 1; row >= 0; --row)
    for (int c = 0; c < kBanIconSide; ++c) {
      const uint8_t* p = rgb + 3 * (row * kBanIconSide + c);
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
    }
  return out;
}

std::vector<uint8_t> BanIconPattern() {
  std::vector<uint8_t> rgb(kBanIconSide * kBanIconSide * 3);
  for (int r = 0; r < kBanIconSide; ++r)
    for (int c = 0; c < kBanIconSide; ++c) {
      uint8_t* p = &rgb[3 * (r * kBanIconSide + c)];
      // Red grows with the column and green with the row, so a flipped or transposed icon can be
      // told from a correct one: row 3, column 10 gives (40, 12, 200).
      p[0] = uint8_t(c * 4);
      p[1] = uint8_t(r * 4);
      p[2] = 200;
    }
  return rgb;
}

bool WriteHomeButtonData(const std::string& root, const std::vector<std::string>& skip) {
  // The disc matches names without regard to case; the data folder is the disc's "DATA".
  const std::string dir = root + "/DATA/HomeButton2";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that already exists is not an error.
  if (ec) return false;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  const std::vector<uint8_t> layout = WriteHomeButtonLayout(DefaultHomeButtonLayout());
  // The language variants all share the bytes of one layout.
  for (const char* name : {"/homeBtn.arc", "/homeBtn_ENG.arc", "/homeBtn_GER.arc",
                           "/homeBtn_FRA.arc", "/homeBtn_SPA.arc", "/homeBtn_ITA.arc",
                           "/homeBtn_NED.arc"})
    files.emplace_back(name, layout);
  files.emplace_back("/SpeakerSe.arc", HomeText("TUKS SPEAKER SOUNDS"));
  files.emplace_back("/home.csv", HomeText("back,Back to the game\nmenu,Console menu\nreset,Reset\n"));
  files.emplace_back("/config.txt", HomeText("buttons=3\n"));
  // A 16 x 16 icon of one opaque red.
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 220;
    rgba[i + 1] = 40;
    rgba[i + 2] = 40;
    rgba[i + 3] = 255;
  }
  files.emplace_back("/homeBtnIcon.tpl", WriteTPLFile(rgba.data(), 16, 16));
  const std::vector<uint8_t> pattern = BanIconPattern();
  files.emplace_back("/homeBtnIcon.dat", WriteBanIconBitmap(pattern.data()));
  files.emplace_back("/HomeButtonSe.arc", HomeText("TUKS MENU SOUNDS"));
  for (const auto& [name, bytes] : files) {
    // Names are compared exactly, with their leading slash: "/home.csv" is skipped, "home.csv"
    // matches nothing.
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    // The first failure ends the run and leaves the files written before it in place.
    if (!HomeWriteFile(dir + name, bytes)) return false;
  }
  return true;
}
