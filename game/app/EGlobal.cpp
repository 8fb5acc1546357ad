#include "game/app/EGlobal.h"

#include <cstring>

#include "engine/graphics/EWindow.h"
#include "game/app/ECheats.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"

EGlobal _globals;

namespace {

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::strncpy(field, text, N - 1);
  field[N - 1] = 0;
}

// The remote's buttons as the engine reports them.
constexpr uint16_t kCheatBtn1 = 0x2;
constexpr uint16_t kCheatBtn2 = 0x100;
constexpr uint16_t kCheatBtnMinus = 0x80;
constexpr uint16_t kCheatBtnPlus = 0x800;
constexpr uint16_t kCheatCross[4] = {0x1000, 0x2000, 0x4000, 0x8000};  // up, right, down, left

}  // namespace

EGlobal::EGlobal() {
  std::memset(&m_cheats, 0, sizeof m_cheats);
  CopyText(m_cheats.BOOT2, "cdrom0:\\QKMR_804.63;1");
  CopyText(m_cheats.VER, "1.00");
  CopyText(m_cheats.VMODE, "NTSC");
  CopyText(m_cheats.cheat_version, "1.05");
  m_cheats.override_ngh_tutorial_stage = 255;
  m_cheats.override_ngh_tutorial_house = 255;
  m_cheats.enable_3d_wall_fade = true;
  m_cheats.enable_hdd_support = true;
  m_cheats.skip_to_lot = 255;
  m_cheats.sequence_lots_min_sec = 60.0f;
  m_cheats.sequence_lots_max_sec = 540.0f;
  m_cheats.enable_override = true;
  m_cheats.enable_vertex_blend = true;
  m_cheats.enable_uneven_terrain = true;
  m_cheats.streaming_radius = 64.0f;
  m_cheats.enable_second_player = true;
  m_cheats.place_with_upgraded_recipe = true;
  m_cheats.enable_sound = true;
  m_cheats.force_sync_head_revision_qdata = true;
  m_cheats.skip_intro_movie = true;
  m_cheats.player_start_lot_id = 31;
  m_cheats.teleport_tuk_x = 1.0f;
  m_cheats.teleport_tuk_y = 1.0f;
  m_cheats.teleport_tuk_z = 1;
  m_cheats.starting_hour = -1;
  m_cheats.start_with_lifetime_hapiness_point = 500;
  m_cheats.use_wii_multipass_shaders = true;
  m_cheats.max_spawned_tuks = 11;
}

EGlobal::~EGlobal() {
  delete m_pCheats;
  m_pCheats = nullptr;
  if (GetZEMCheats() == &m_cheats) SetZEMCheats(nullptr);
}

void EGlobal::LoadPreGlobalRequirements() {
  SetZEMCheats(&m_cheats);
  delete m_pCheats;
  m_pCheats = new ECheats();
  m_pCheats->Init(*this);
}

void EGlobal::LoadIntroRequirements() {
  if (GetGameUi().loadIntroRequirements) GetGameUi().loadIntroRequirements();
}

void EGlobal::Reset() {
  if (GetGameUi().reset) GetGameUi().reset();
  if (m_pCheats != nullptr) {
    m_pCheats->Reset();
    delete m_pCheats;
    m_pCheats = nullptr;
  }
}

void EGlobal::InitPlayerCheats() {
  // Cheat 0 is four presses of 1 and 2 in turn; every other cheat is minus, plus and four presses
  // of the cross, its number in base 4.
  for (int cheat = 0; cheat < kPlayerCheatCount; ++cheat) {
    uint16_t* sequence = m_playerCheatsSequence[cheat];
    if (cheat == 0) {
      const uint16_t codes[kPlayerCheatLength] = {kCheatBtn1, kCheatBtn2, kCheatBtn1,
                                                  kCheatBtn2, 0,          0};
      std::memcpy(sequence, codes, sizeof codes);
    } else {
      sequence[0] = kCheatBtnMinus;
      sequence[1] = kCheatBtnPlus;
      for (int digit = 0; digit < 4; ++digit) {
        sequence[2 + digit] = kCheatCross[(cheat >> (2 * (3 - digit))) & 3];
      }
    }
  }
  m_allPlayerCheatsMask = 0;
  for (int cheat = 0; cheat < kPlayerCheatCount; ++cheat) {
    uint16_t mask = 0;
    for (int step = 0; step < kPlayerCheatLength; ++step)
      mask |= m_playerCheatsSequence[cheat][step];
    m_playerCheatsMask[cheat] = mask;
    m_allPlayerCheatsMask |= mask;
  }
}

uint16_t EGlobal::GetPlayerCheatsSequence(int cheat, int step) const {
  if (cheat < 0 || cheat >= kPlayerCheatCount || step < 0 || step >= kPlayerCheatLength) return 0;
  return m_playerCheatsSequence[cheat][step];
}

uint16_t EGlobal::GetPlayerCheatsMask(int cheat) const {
  return (cheat >= 0 && cheat < kPlayerCheatCount) ? m_playerCheatsMask[cheat] : 0;
}

bool EGlobal::IsPlayerCheatOn(int n) const {
  return n >= 0 && n < 32 && (m_activePlayerCheats & (1u << n)) != 0;
}

void EGlobal::TogglePlayerCheat(int n) {
  if (n == kSoundOnlyCheat) {
    PlayUISound("UI_ASPIRATION_WHEEL");
    return;
  }
  if (n < 0 || n >= 32) return;
  m_activePlayerCheats ^= 1u << n;
  const GameSound& sound = GetGameSound();
  if (sound.soundSystemExists == nullptr || !sound.soundSystemExists()) return;
  // Cheats 5 to 8 sound the same both ways.
  const bool sameBothWays = n >= 5 && n <= 8;
  PlayUISound(IsPlayerCheatOn(n) && !sameBothWays ? "UI_SHIMMER" : "UI_NEMESIS_LOSE");
}

bool EGlobal::TransformToWorld(const EVec2& screen, EVec3& direction) const {
  // The window's input coordinates are fractions of the screen.
  return m_win != nullptr && m_win->TransformToWorld(screen, direction);
}
