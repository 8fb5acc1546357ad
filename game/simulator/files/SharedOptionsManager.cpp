/*
 * Keeps the shared options as a dictionary of text sections and moves it to and from a fixed-size
 * file on the memory card. UpdateDictionary fills it from the volumes and the unlock manager;
 * BuildSavedString turns it into text, which SaveToMemoryCard stages and moves into place. Saving
 * writes the dictionary as it stands, so a caller wanting current values runs UpdateDictionary
 * first. Loading goes the other way: the text is merged into the dictionary and the unlocks are
 * passed on to the unlock manager, while the volumes read stay in the dictionary.
 */
#include "game/simulator/files/SharedOptionsManager.h"

#include <cstring>
#include <memory>

#include "base/Printf.h"
#include "game/simulator/files/UnlockManager.h"

const char SharedOptionsManager::gFileName[] = "options.ini";

namespace {

// Has the same base name as gFileName: the move is given just this path, and loading then looks
// for gFileName.
const char kOptionsStagingName[] = "/tmp/options.ini";

// Text made up of blanks alone gives an empty string, because the second loop stops at `first`.
std::string TrimBlanks(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return text.substr(first, last - first);
}

// Folds just the ASCII letters A to Z, so the result does not depend on the locale.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Writes the percentage as a fraction with three decimals: 80 becomes "0.800" and -5 becomes
// "-0.050".
std::string FormatVolume(int8_t volume) {
  char text[32];
  Snprintf(text, sizeof(text), "%.3f", double(volume) / 100.0);
  return text;
}

MemoryDevicePort_t OptionsPort(MemoryDevice_t device) {
  MemoryDevicePort_t port;
  port.device = device;
  port.slot = SharedOptionsManager::kSlot;
  return port;
}

}  // namespace

// The save type is set up once, here, and only if a card already exists when the manager is first
// created.
SharedOptionsManager::SharedOptionsManager() {
  if (_pMemoryCard != nullptr) _pMemoryCard->SetupSaveTypes(kSaveType, kFileSize);
  UpdateDictionary();
}

SharedOptionsManager* SharedOptionsManager::GetInstance() {
  static SharedOptionsManager* s_instance = new SharedOptionsManager();
  return s_instance;
}

bool (*SharedOptionsManager::s_optionsVolumes)(int8_t* sfx, int8_t* music) = nullptr;

// The callback fills both volumes, so a dummy takes the unused one. If it is missing or returns
// false, the stored member counts.
int8_t SharedOptionsManager::GetSFXVolume() const {
  int8_t sfx = 0, music = 0;
  return s_optionsVolumes != nullptr && s_optionsVolumes(&sfx, &music) ? sfx : m_sfxVolume;
}

int8_t SharedOptionsManager::GetMusicVolume() const {
  int8_t sfx = 0, music = 0;
  return s_optionsVolumes != nullptr && s_optionsVolumes(&sfx, &music) ? music : m_musicVolume;
}

// Overwrites the keys it knows and removes none, so other keys parsed from a file stay in the
// dictionary and are written again.
void SharedOptionsManager::UpdateDictionary() {
  m_dictionary["Options"]["SFXVolume"] = FormatVolume(GetSFXVolume());
  m_dictionary["Options"]["MusicVolume"] = FormatVolume(GetMusicVolume());
  Section& unlocks = m_dictionary[UnlockManager::gSectionName];
  for (const auto& feature : *UnlockManager::GetInstance()) {
    unlocks[feature.first] = feature.second ? "true" : "false";
  }
  m_dictionary["Options"]["CurrentLanguage"] = "EN";
  // These two must come after the loop, which may have just written them as "false".
  unlocks[UnlockManager::gUnlockMPGhost] = "true";
  unlocks[UnlockManager::gUnlockMPGhostNotified] = "true";
}

std::string SharedOptionsManager::BuildSavedString() const {
  std::string text;
  for (const auto& section : m_dictionary) {
    text += "[" + section.first + "]\n";
    for (const auto& key : section.second) text += key.first + "=" + key.second + "\n";
    text += "\n";
  }
  return text;
}

// Merges into the dictionary without clearing it: for a key named twice the later value wins, and
// keys the text lacks keep their old value.
void SharedOptionsManager::ParseMemoryToDictionary(const std::string& text) {
  std::string section;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Either character ends a line, so "\r\n" gives an extra empty line, which is skipped below.
    if (text[i] != '\n' && text[i] != '\r') continue;
    const std::string line = TrimBlanks(text.substr(start, i - start));
    start = i + 1;
    if (line.empty()) continue;
    // Tested before '=', so a line containing '[' is never taken as a key line. Without a closing
    // bracket it is ignored and the previous section goes on.
    const size_t open = line.find('[');
    if (open != std::string::npos) {
      const size_t close = line.find(']', open + 1);
      if (close == std::string::npos) continue;
      const std::string name = TrimBlanks(line.substr(open + 1, close - open - 1));
      if (!name.empty()) section = name;
      continue;
    }
    // Splits at the first '=', so "A=b=c" gives key "A" with value "b=c".
    const size_t equals = line.find('=');
    if (section.empty() || equals == std::string::npos) continue;
    const std::string key = TrimBlanks(line.substr(0, equals));
    const std::string value = TrimBlanks(line.substr(equals + 1));
    if (!key.empty() && !value.empty()) m_dictionary[section][key] = value;
  }
}

void SharedOptionsManager::UpdateUnlockDictionary() {
  auto it = m_dictionary.find(UnlockManager::gSectionName);
  if (it == m_dictionary.end()) return;
  UnlockManager* unlocks = UnlockManager::GetInstance();
  for (const auto& key : it->second) {
    // Registering comes first because unlocking with `false` refuses unknown names. It also locks
    // a feature again, so one whose value is not "true" ends up locked.
    unlocks->RegisterFeature(key.first);
    if (EqualsIgnoringCase(key.second, "true")) unlocks->UnlockFeature(key.first, false);
  }
}

EMC_OpStatus SharedOptionsManager::SaveToMemoryCard(const MemoryDevice_t& device) {
  EMemoryCard* card = _pMemoryCard;
  if (card == nullptr) return EMC_OPSTATUS_FAILED;
  const MemoryDevicePort_t port = OptionsPort(device);
  // The new file is made whole under "/tmp" and replaces the old one only by the move.
  EMC_OpStatus status = card->CreateFileS(kOptionsStagingName, port, kFileSize);
  if (status != EMC_OPSTATUS_SUCCESS) return status;
  if (!card->OpenForIO(kOptionsStagingName, port)) return EMC_OPSTATUS_FAILED;
  // The block starts zeroed, so the space after a shorter text is written as zeros.
  std::unique_ptr<uint8_t[]> block(new uint8_t[kFileSize]());
  const std::string text = BuildSavedString();
  std::memcpy(block.get(), text.data(), text.size() < kFileSize ? text.size() : kFileSize);
  status = card->SaveDataS(kOptionsStagingName, port, kFileSize, block.get());
  // Closes before the status is looked at, so a failed write does not leave the file open.
  card->CloseForIO(kOptionsStagingName, port);
  if (status != EMC_OPSTATUS_SUCCESS) return status;
  return card->MoveFileToHomeS(kOptionsStagingName, port);
}

EMC_OpStatus SharedOptionsManager::LoadFromMemoryCard(const MemoryDevice_t& device) {
  EMemoryCard* card = _pMemoryCard;
  if (card == nullptr) return EMC_OPSTATUS_FAILED;
  const MemoryDevicePort_t port = OptionsPort(device);
  bool exists = false;
  EMC_OpStatus status = card->DoesFileExist(gFileName, port, exists);
  if (status != EMC_OPSTATUS_SUCCESS) return status;
  if (!exists) return EMC_OPSTATUS_NOT_FOUND;
  if (!card->OpenForIO(gFileName, port)) return EMC_OPSTATUS_FAILED;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kFileSize]());
  status = card->LoadDataS(gFileName, port, kFileSize, block.get());
  card->CloseForIO(gFileName, port);
  if (status != EMC_OPSTATUS_SUCCESS) return status;
  const char* text = reinterpret_cast<const char*>(block.get());
  // A text that filled the block has no zero after it, so the length is bounded by the block size.
  // If the cut fell inside a line, the parser drops that unfinished line.
  ParseMemoryToDictionary(std::string(text, strnlen(text, kFileSize)));
  UpdateUnlockDictionary();
  return EMC_OPSTATUS_SUCCESS;
}
