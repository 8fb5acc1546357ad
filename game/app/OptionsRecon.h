// The player's settings and progress that live beside the saved game: sound volumes, rumble, free
// will, screen offsets, camera options, the tutorials already shown with the game time of each, and
// a summary of the saved game (LoadGameData) that the load screen shows without loading the
// neighbourhood. EGlobal owns the one record; it travels as the 40960-byte config block of the save
// file's cache:
//
//   offset 0   CRC-32 of bytes 8 to 40959, big-endian
//   offset 4   the build version number, big-endian (0x42080900)
//   offset 8   the record packed by the save stream's builder (type 0, version 18), then zeroes
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/files/BString2.h"

class ERShader;
class ETexture;
class ReconBuffer;
struct MemoryDevicePort_t;

// The summary of the saved game shown by the load screen.
class LoadGameData {
 public:
  LoadGameData() = default;
  ~LoadGameData() { Destroy(); }
  LoadGameData(const LoadGameData&) = delete;
  LoadGameData& operator=(const LoadGameData&) = delete;

  // Empties the vectors and the name, zeroes the numbers and releases the shaders.
  void Reset();
  // Releases every thumbnail shader and the extra shader.
  void Destroy();
  // Exchanges the whole contents with another summary.
  void Swap(LoadGameData& other);

  std::vector<BString2> m_memberNames;
  std::vector<uint32_t> m_memberGUIDs;
  std::vector<ERShader*> m_memberThumbnails;
  BString2 m_familyName;
  int32_t m_funds = 0;
  ERShader* m_shader = nullptr;
  uint8_t m_houseNumber = 0;  // not stored
  uint8_t m_dayOfMonth = 0;
  uint8_t m_month = 0;
  uint16_t m_year = 0;
  uint8_t m_hour = 0;
  uint8_t m_minute = 0;
  uint8_t m_second = 0;
  uint16_t m_dayOfYear = 0;
};

class OptionsRecon {
 public:
  static constexpr uint32_t kConfigBlockSize = 40960;
  static constexpr uint32_t kConfigBodyOffset = 8;
  static constexpr uint32_t kConfigBodySize = kConfigBlockSize - kConfigBodyOffset;
  // Blocks written before the block grew: their checksum covers bytes 8 to 16383.
  static constexpr uint32_t kOldConfigBlockSize = 16384;
  static constexpr int kRecordVersion = 18;
  static constexpr uint32_t kRecordType = 0;
  // ReadIn's answer for a block that fails its checks or does not unpack.
  static constexpr int kBadConfig = -4;
  static constexpr int kTutorialCount = 64;
  // Tutorial 63 has no stamp.
  static constexpr int kTutorialStampCount = 63;
  // The most that a volume or a 1..10 setting reads back as.
  static constexpr int kMaxVolume = 100;
  static constexpr int kMaxSpeed = 10;
  // The thumbnail textures' name and the placeholder's size.
  static constexpr const char* kThumbnailName = "*texture1*";
  static constexpr int kPlaceholderThumbnailSize = 64;

  OptionsRecon();
  ~OptionsRecon();
  OptionsRecon(const OptionsRecon&) = delete;
  OptionsRecon& operator=(const OptionsRecon&) = delete;

  void ResetToDefaults();
  void DoStream(ReconBuffer* stream, int version);

  // Collects the load-game data, builds the config block and puts it into the save file's cache;
  // the cache's answer, false when the record does not fit the block.
  bool WriteOut();
  // Reads the config block from the save device: 1 when the block was sound and the record
  // unpacked, kBadConfig when not (the record is left as it was), else the device's answer.
  int ReadIn(const MemoryDevicePort_t& port, bool flag);
  // The block's body and head for a record of the current settings (block: kConfigBlockSize
  // bytes); false, and the block's body zero, when the packed record does not fit.
  bool BuildConfigBlock(uint8_t* block);
  // Checks a block (its checksum, over the whole body or over the body of an old-size block, and
  // its build version) and unpacks the record from it: 1, or kBadConfig leaving the record as it
  // was.
  int ReadConfigBlock(const uint8_t* block);
  // MemoryCardCache::GetCurrentBuildVerNum(0x42, 8, 9, 0).
  static uint32_t CurrentBuildVersion();

  void CollectLoadGameData();
  LoadGameData& GetLoadGameData() { return m_loadGameData; }

  // Played: sets bit t and stamps it with the game time now; not played: clears bit t (the stamp
  // stays). Tutorials outside 0..63 change nothing.
  void SetTutorialPlayed(int t, bool played);
  // Bit t, or any tutorial while the filter is not 0; false outside 0..63.
  bool GetTutorialPlayed(int t) const;
  bool WasTutorialDisplayedSince(int t, int seconds) const;
  void SetTutorialFilter(uint64_t mask) { m_tutorialFilter = mask; }
  uint64_t GetTutorialsPlayed() const { return m_tutorialsPlayed; }
  int32_t GetTutorialStamp(int t) const;

  // One thumbnail texture through the stream (see the .cpp); the texture read, or null.
  ETexture* DoStreamTexture(ReconBuffer* stream, int version, ETexture* texture);

  bool GetFreeWill() const { return m_freeWill; }
  void SetFreeWill(bool on) { m_freeWill = on; }
  bool GetClassicFreeWill() const { return m_classicFreeWill; }
  bool GetRumble() const { return m_rumble; }
  void SetRumble(bool on) { m_rumble = on; }
  bool GetCameraOptionA() const { return m_cameraOptionA; }
  void SetCameraOptionA(bool on) { m_cameraOptionA = on; }
  bool GetCameraOptionB() const { return m_cameraOptionB; }
  void SetCameraOptionB(bool on) { m_cameraOptionB = on; }
  int8_t GetEffectsVolume() const { return m_effectsVolume; }
  // Written together with the old effects volume.
  void SetEffectsVolume(int8_t volume) { m_effectsVolume = m_oldEffectsVolume = volume; }
  int8_t GetMusicVolume() const { return m_musicVolume; }
  void SetMusicVolume(int8_t volume) { m_musicVolume = volume; }
  int8_t GetThirdVolume() const { return m_thirdVolume; }
  void SetThirdVolume(int8_t volume) { m_thirdVolume = volume; }
  int8_t GetVoiceVolume() const { return m_voiceVolume; }
  void SetVoiceVolume(int8_t volume) { m_voiceVolume = volume; }
  int8_t GetOldEffectsVolume() const { return m_oldEffectsVolume; }
  int8_t GetScreenOffsetX() const { return m_screenOffsetX; }
  int8_t GetScreenOffsetY() const { return m_screenOffsetY; }
  void SetScreenOffsets(int8_t x, int8_t y) {
    m_screenOffsetX = x;
    m_screenOffsetY = y;
  }
  int8_t GetDirectControlSpeed() const { return m_directControlSpeed; }
  void SetDirectControlSpeed(int8_t speed) { m_directControlSpeed = speed; }
  int8_t GetSecondSpeed() const { return m_secondSpeed; }
  void SetSecondSpeed(int8_t speed) { m_secondSpeed = speed; }
  bool GetSecondSpeedFlag() const { return m_secondSpeedFlag; }
  int32_t GetOptionWord() const { return m_optionWord; }
  void SetOptionWord(int32_t value) { m_optionWord = value; }

 private:
  // Takes the settings of a record that streamed in whole; the load-game data too when the stream
  // carried it.
  void AdoptStreamed(OptionsRecon& fresh, int version);
  void CopySettingsFrom(const OptionsRecon& other);

  bool m_freeWill = true;
  bool m_classicFreeWill = true;
  bool m_rumble = false;
  bool m_optionFlag4 = true;
  bool m_optionFlag5a = false;
  bool m_optionFlag5b = false;
  bool m_optionFlag6 = true;
  bool m_cameraOptionA = false;
  int8_t m_effectsVolume = 100;
  int8_t m_musicVolume = 100;
  int8_t m_thirdVolume = 100;
  int8_t m_screenOffsetX = 0;
  int8_t m_screenOffsetY = 0;
  bool m_cameraOptionB = false;
  int8_t m_voiceVolume = 100;
  int8_t m_oldEffectsVolume = 100;
  int8_t m_directControlSpeed = 10;
  uint8_t m_optionByte17 = 255;
  int8_t m_secondSpeed = 10;
  bool m_secondSpeedFlag = false;
  int32_t m_optionWord = 0;
  bool m_optionFlag20a = false;
  bool m_optionFlag20b = false;
  uint64_t m_tutorialsPlayed = 0;
  uint64_t m_tutorialFilter = 0;
  int32_t m_tutorialStamps[kTutorialStampCount] = {};
  LoadGameData m_loadGameData;
};
