// The shared options file "options.ini" in the console's internal memory, shared by all saves: the
// volumes, the language and the unlocked features, as a dictionary of sections and keys.
//
// The text: per section a line "[section]", then one "key=value" line per key, then an empty line;
// every line ends with a line feed; sections and keys in name order. The file is a 1024-byte block
// with the text and zeros after it (a longer text is cut). Reading cuts the text into lines at line
// feeds and carriage returns (a last line without one is dropped), trims spaces and tabs, takes
// "[name]" as the current section and "key=value" lines inside a section.
//
// The file is written whole under "/tmp" and then moved over the old one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/ngc/EMemoryCard.h"

class SharedOptionsManager {
 public:
  static const char gFileName[];
  static constexpr uint32_t kFileSize = 1024;
  static constexpr EMC_SaveType kSaveType = 3;
  static constexpr MemorySaveNum_t kSlot = 0x80;
  using Section = std::map<std::string, std::string>;
  using Dictionary = std::map<std::string, Section>;

  // Sets up the save type with the card and fills the dictionary.
  SharedOptionsManager();
  static SharedOptionsManager* GetInstance();

  // The game's options record, which lies above this library: its sound-effects and music
  // volumes (signed 8-bit, 0 to 100); false while the game has no options record. The game
  // installs it at start-up.
  static bool (*s_optionsVolumes)(int8_t* sfx, int8_t* music);

  // The options record's volumes; without an options record the volumes stored with SetVolumes.
  int8_t GetSFXVolume() const;
  int8_t GetMusicVolume() const;
  void SetVolumes(int8_t sfx, int8_t music) {
    m_sfxVolume = sfx;
    m_musicVolume = music;
  }

  void UpdateDictionary();
  std::string BuildSavedString() const;
  void ParseMemoryToDictionary(const std::string& text);
  void UpdateUnlockDictionary();
  // The card's result (1 = success); -7 when loading finds no file.
  EMC_OpStatus SaveToMemoryCard(const MemoryDevice_t& device);
  EMC_OpStatus LoadFromMemoryCard(const MemoryDevice_t& device);

  const Dictionary& GetDictionary() const { return m_dictionary; }
  void ClearDictionary() { m_dictionary.clear(); }

 private:
  Dictionary m_dictionary;
  int8_t m_sfxVolume = 0;
  int8_t m_musicVolume = 0;
};
