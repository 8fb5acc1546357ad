// Writers of the HOME-button menu's data files, in the folder "data/HomeButton2" of the disc: the
// layout archive of each language (our menu's buttons), the speaker and menu sound archives, the
// message table, the configuration text and the ban icon as a texture palette file and as a bitmap
// for the frame buffer. Used by tests and the sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HomeButtonLayoutButton {
  int16_t number;
  int16_t left, top, right, bottom;
};

// The usual menu: back to the game (0), the console menu (1) and reset (2) across the screen.
std::vector<HomeButtonLayoutButton> DefaultHomeButtonLayout();
std::vector<uint8_t> WriteHomeButtonLayout(const std::vector<HomeButtonLayoutButton>& buttons);

// A texture palette file holding one RGBA8 texture from rgba pixels (r, g, b, a, rows top first).
std::vector<uint8_t> WriteTPLFile(const uint8_t* rgba, int width, int height);

// The ban icon's bitmap: a 54-byte header, then 56 x 56 pixels of 3 bytes (blue, green, red), rows
// bottom first. `rgb` holds the pixels as red, green, blue, rows top first.
constexpr int kBanIconSide = 56;
constexpr int kBanIconHeaderSize = 54;
std::vector<uint8_t> WriteBanIconBitmap(const uint8_t* rgb);
// The test pattern used by the default data: red growing to the right, green growing downwards.
std::vector<uint8_t> BanIconPattern();

// Every file the menu loads, written under `root` + "/DATA/HomeButton2"; `skip` names files (as
// "/home.csv") left out. False when a file cannot be written.
bool WriteHomeButtonData(const std::string& root, const std::vector<std::string>& skip = {});
