/*
 * Chooses and runs the function that opens a file. Create and Access both go through
 * CreatorForPath, which initialises the system if needed, turns the mode string into bits, fills
 * in the default device and takes the extension from the path. FindCreator then scores the
 * registered table, and the winner is called with the original path and mode string. Creators
 * therefore have to be registered, normally by an Init override, before the first lookup, since a
 * lookup without a match halts.
 */
#include "base/file/EFileSystem.h"

#include <cstring>

#include "platform/os/os.h"

namespace {

constexpr uint32_t kAny = 0x80000000u;
// The path string that the extension is taken from.
constexpr int kMaxPath = 260;

// Zeroes all four bytes first because FileCreator's operator== compares the whole array with
// memcmp; leftover bytes would make equal extensions look different. Longer texts are cut, so
// ".data" is kept as "dat".
void CopyExtension(char (&to)[4], const char* from) {
  std::memset(to, 0, sizeof to);
  if (from == nullptr) return;
  if (*from == '.') ++from;
  for (int i = 0; i < 3 && from[i] != 0; ++i) to[i] = from[i];
}

// A creator that takes any gives 0 (also for a request of any); an equal value weighs the part;
// anything else disqualifies (-1).
int ScorePart(uint32_t wanted, uint32_t offered, int weight) {
  if (offered == kAny) return 0;
  if (offered == wanted) return weight;
  return -1;
}

}  // namespace

bool EFileSystem::FileCreator::operator==(const FileCreator& other) const {
  return creator == other.creator && device == other.device && ioMode == other.ioMode &&
         access == other.access && std::memcmp(extension, other.extension, sizeof extension) == 0;
}

// Only the request is masked to its low byte, so an entry registered with higher bits, other than
// the any value, cannot match. A disc read entry asked for device 2 and mode 1 scores 8 + 4 = 12.
int EFileSystem::FileCreator::GetScore(uint32_t wantedDevice, uint32_t wantedIO,
                                       uint32_t wantedAccess, const char* wantedExtension) const {
  const int deviceScore = ScorePart(wantedDevice, device, 8);
  const int ioScore = ScorePart(wantedIO & 0xFF, ioMode, 4);
  if (deviceScore < 0 || ioScore < 0) return -1;
  int score = deviceScore + ioScore;
  if (access != kAny && access == wantedAccess) score += 2;
  if (wantedExtension != nullptr) {
    if (*wantedExtension == '.') ++wantedExtension;
    if (*wantedExtension != 0 && extension[0] != 0 &&
        std::strncmp(wantedExtension, extension, 3) == 0)
      score += 1;
  }
  return score;
}

// The hard-disk states start at 4, which differs from kHDDReady, so both HDD queries answer false.
EFileSystem::EFileSystem()
    : EGlobalManagerClient(kManagerOrder),
      m_defaultDevice(EFile::kDeviceAny),
      m_initialized(false),
      m_hddState{4, 4, 4} {}

EFileSystem::~EFileSystem() {
  EGlobalManagerClient::Shutdown();
  m_creators.RemoveAll();
}

void EFileSystem::ManagedShutdown() { m_creators.RemoveAll(); }

bool EFileSystem::Init(EFile::DeviceType device) {
  if (m_initialized) return false;
  EGlobalManagerClient::Startup();
  m_initialized = true;
  m_defaultDevice = device;
  return true;
}

bool EFileSystem::RegisterFileCreator(EFile::DeviceType device, uint32_t ioMode,
                                      EFile::AccessMode access, const char* extension,
                                      CreatorFunction creator) {
  FileCreator entry;
  entry.creator = creator;
  entry.device = device;
  entry.ioMode = ioMode;
  entry.access = access;
  CopyExtension(entry.extension, extension);
  // A repeated registration succeeds without growing the table, which lets an Init override
  // register again on each call.
  for (int i = 0; i < m_creators.GetSize(); ++i) {
    if (m_creators[i] == entry) return true;
  }
  m_creators.Add(entry);
  return true;
}

EFileSystem::CreatorFunction EFileSystem::FindCreator(uint32_t device, uint32_t ioMode,
                                                      uint32_t access,
                                                      const char* extension) const {
  int best = -1;
  int bestScore = -1;
  for (int i = 0; i < m_creators.GetSize(); ++i) {
    const int score = m_creators[i].GetScore(device, ioMode & 0xFF, access, extension);
    // The strict comparison keeps the earliest entry on a tie, and starting at -1 keeps
    // disqualified entries out.
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best < 0) OSPanic("e_filesystem", 240, "QV_DEBUG_BREAK");
  return m_creators[best].creator;
}

bool EFileSystem::ParseMode(const char* mode, uint32_t& ioMode) {
  ioMode = 0;
  if (mode == nullptr) return true;
  if (std::strchr(mode, 'r') != nullptr) ioMode |= EFile::kIORead;
  if (std::strchr(mode, 'w') != nullptr) ioMode |= EFile::kIOCreate | EFile::kIOWrite;
  // Append implies write, so "a" gives 4 | 2 = 6 and "a+" gives 7.
  if (std::strchr(mode, 'a') != nullptr) ioMode |= EFile::kIOAppend | EFile::kIOWrite;
  if (std::strchr(mode, '+') != nullptr) ioMode |= EFile::kIORead | EFile::kIOWrite;
  return true;
}

namespace {

// The characters after the last dot of the path (cut to the path string's size), or "".
void PathExtension(const char* path, char (&ext)[kMaxPath]) {
  char text[kMaxPath];
  std::strncpy(text, path != nullptr ? path : "", kMaxPath - 1);
  text[kMaxPath - 1] = 0;
  const char* dot = std::strrchr(text, '.');
  std::strcpy(ext, dot != nullptr ? dot + 1 : "");
}

}  // namespace

EFileSystem::CreatorFunction EFileSystem::CreatorForPath(const char* path, const char* mode,
                                                         EFile::DeviceType& device,
                                                         EFile::AccessMode access) {
  // Init is virtual, so this runs the derived system's registration. It must come before the
  // default device is read and the table is searched.
  if (!m_initialized) Init(EFile::kDeviceAny);
  uint32_t ioMode;
  ParseMode(mode, ioMode);
  if (device == EFile::kDeviceAny) device = m_defaultDevice;
  // Without this, "a" would ask for 6 and miss a creator registered for plain writing (2). The
  // creator still sees the append request in the mode string.
  ioMode &= ~static_cast<uint32_t>(EFile::kIOAppend);
  char ext[kMaxPath];
  PathExtension(path, ext);
  return FindCreator(device, ioMode, access, ext);
}

bool EFileSystem::Create(EFile*& file, const char* path, const char* mode, EFile::DeviceType device,
                         EFile::AccessMode access, unsigned int size1, unsigned int size2) {
  CreatorFunction creator = CreatorForPath(path, mode, device, access);
  // CreatorForPath takes the device by reference, so the creator receives the resolved device and
  // not the any value.
  file = creator(nullptr, path, mode, device, access, size1, size2);
  return file != nullptr;
}

bool EFileSystem::Access(const char* path, const char* mode, EFile::DeviceType device,
                         EFile::AccessMode) {
  // The probe opens the file with access mode 2, whatever the caller passed.
  const EFile::AccessMode access = static_cast<EFile::AccessMode>(2);
  CreatorFunction creator = CreatorForPath(path, mode, device, access);
  EFile* file = creator(nullptr, path, mode, device, access, 0, 0);
  if (file == nullptr) return false;
  Destroy(file);
  return true;
}

void EFileSystem::Destroy(EFile*& file) {
  if (file != nullptr) file->Destroy();
  file = nullptr;
}
