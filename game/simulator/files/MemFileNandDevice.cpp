/*
 * Serves memory files from internal memory through two kinds of file object. Opening for reading
 * hands out one that owns an open NAND handle and closes it when destroyed. Opening for writing
 * hands out one that only works out its paths at first. That one needs WriteBytes before SetSize:
 * the first fills the temporary file, the second moves it into the directory of the old file.
 * ReleaseFile deletes either kind.
 */
#include "game/simulator/files/MemFileNandDevice.h"

#include <cstdio>
#include <cstring>

#include "platform/nand/nand.h"

namespace {

constexpr uint8_t kNandPermissions =
    NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE | NAND_PERM_GROUP_READ | NAND_PERM_OTHER_READ;

// A file opened for reading.
class NandReadFile : public MemFile::Device::File {
 public:
  // Takes over a handle that is already open by copying its info, so the caller must not close its
  // own copy.
  explicit NandReadFile(const NANDFileInfo& info) : m_info(info) {}
  ~NandReadFile() override { NANDClose(&m_info); }
  int GetSize() override {
    uint32_t length = 0;
    // A length above 0x7FFFFFFF would turn negative as an int, so it is reported as -1 like a
    // failed query.
    if (NANDGetLength(&m_info, &length) != NAND_RESULT_OK || length > 0x7FFFFFFFu) return -1;
    return int(length);
  }
  bool Read(void* buffer, int n) override {
    int done = 0;
    while (done < n) {
      const int32_t got =
          NANDRead(&m_info, static_cast<unsigned char*>(buffer) + done, uint32_t(n - done));
      // NANDRead may deliver fewer bytes than asked, so the loop goes on from done. A result of 0
      // means the file ended before n bytes, which fails just like an error.
      if (got <= 0) return false;
      done += got;
    }
    return true;
  }
  bool WriteBytes(const unsigned char*, int) override { return false; }
  bool SetSize(int) override { return false; }

 private:
  NANDFileInfo m_info;
};

// A file replaced by a flush: the bytes go to "/tmp/<name>", SetSize moves that file over the old
// one.
class NandReplaceFile : public MemFile::Device::File {
 public:
  explicit NandReplaceFile(const char* name) {
    const char* last = std::strrchr(name, '/');
    const char* base = last ? last + 1 : name;
    // The move takes a target directory and no new name, so the temporary file must already carry
    // the final base name: "saves/town.iff" gives "/tmp/town.iff" and the directory "saves".
    std::snprintf(m_temp, sizeof m_temp, "/tmp/%s", base);
    if (last != nullptr) {
      const size_t length = size_t(last - name);
      // For "/town.iff" the length is 0; one character is kept so that the directory is "/" and
      // not empty.
      std::snprintf(m_dir, sizeof m_dir, "%.*s", int(length ? length : 1), name);
    } else if (NANDGetHomeDir(m_dir) != NAND_RESULT_OK) {
      // An empty directory makes SetSize refuse, so nothing is moved to an unknown place.
      m_dir[0] = 0;
    }
  }
  int GetSize() override { return m_written; }
  bool Read(void*, int) override { return false; }
  bool WriteBytes(const unsigned char* buffer, int n) override {
    const int32_t created = NANDCreate(m_temp, kNandPermissions, 0);
    // A temporary file left by an earlier try is reused.
    if (created != NAND_RESULT_OK && created != NAND_RESULT_EXISTS) return false;
    NANDFileInfo info;
    if (NANDOpen(m_temp, &info, NAND_ACCESS_RW) != NAND_RESULT_OK) return false;
    uint32_t length = 0;
    // A longer leftover of an earlier try cannot be cut: refuse rather than keep its tail.
    bool ok = NANDGetLength(&info, &length) == NAND_RESULT_OK && length <= uint32_t(n) &&
              NANDWrite(&info, buffer, uint32_t(n)) == n;
    NANDClose(&info);
    if (ok) m_written = n;
    return ok;
  }
  bool SetSize(int n) override {
    if (n != m_written || m_dir[0] == 0) return false;
    // With n == 0 the check above passes even if WriteBytes was never called, so the empty
    // temporary file is made here to have something to move.
    if (n == 0 && !WriteBytes(nullptr, 0)) return false;
    return NANDMove(m_temp, m_dir) == NAND_RESULT_OK;
  }

 private:
  char m_temp[NAND_MAX_PATH] = {};
  char m_dir[NAND_MAX_PATH] = {};
  int m_written = 0;
};

}  // namespace

MemFile::Device::File* MemFileNandDevice::OpenFile(const char* name, bool forWriting) {
  // Writing needs an existing file; new ones come from CreateFile.
  if (forWriting) return FileExists(name) ? new NandReplaceFile(name) : nullptr;
  NANDFileInfo info;
  if (NANDOpen(name, &info, NAND_ACCESS_READ) != NAND_RESULT_OK) return nullptr;
  return new NandReadFile(info);
}

void MemFileNandDevice::ReleaseFile(File* file) { delete file; }

bool MemFileNandDevice::CreateFile(const char* name) {
  // Unlike for the temporary file, an existing file is a failure here.
  return NANDCreate(name, kNandPermissions, 0) == NAND_RESULT_OK;
}

bool MemFileNandDevice::DeleteFile(const char*) { return false; }

bool MemFileNandDevice::FileExists(const char* name) {
  uint8_t type = 0;
  // A directory of that name does not count as a file.
  return NANDGetType(name, &type) == NAND_RESULT_OK && type == NAND_TYPE_FILE;
}
