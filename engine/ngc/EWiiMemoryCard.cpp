/*
 * Implements a save device on the NAND library, where each operation opens, uses and closes its
 * own file, so nothing stays open between calls. Raw NAND results pass through RetryWhileBusy, are
 * remembered in a NandFile and leave as EMC_OpStatus values by way of NandResultToOpStatus. Save
 * data needs its file reserved with zeros first, since the save calls open a file but do not
 * create it. The banner functions share one static buffer, filled from the disc on first need and
 * then written out or compared with the stored copy. OperationLock only counts running operations
 * and does not keep two callers apart, so the static buffers rely on callers taking turns.
 */
#include "engine/ngc/EWiiMemoryCard.h"

#include <algorithm>
#include <cstring>

#include "base/Printf.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"

const char BANNER_BIN_ENG_FILENAME[] = "/banner_ENG.bin";
const char BANNER_BIN_FRE_FILENAME[] = "/banner_FRE.bin";
const char BANNER_BIN_GER_FILENAME[] = "/banner_GER.bin";
const char BANNER_BIN_ITA_FILENAME[] = "/banner_ITA.bin";
const char BANNER_BIN_SPA_FILENAME[] = "/banner_SPA.bin";
const char BANNER_BIN_DUT_FILENAME[] = "/banner_DUT.bin";
// Without a leading slash this is a relative path, looked up in the current directory, while the
// temporary name below is absolute.
const char BANNER_BIN_FILENAME[] = "banner.bin";
const char BANNER_BIN_TMP_FILENAME[] = "/tmp/banner.bin";

namespace {

// Disc reads go into 32-byte aligned buffers.
alignas(32) uint8_t _nandBanner[EWiiMemoryCard::kBannerBufferSize];
// Zero means no banner is loaded, whatever bytes the buffer holds. The load sets it last, and the
// other banner functions test it before they use the buffer.
uint32_t _nandBannerSize = 0;
// Title, then subtitle, kept until the banner is loaded.
uint16_t _nandBannerComments[2][EWiiMemoryCard::kBannerCommentUnits];
// What the stored banner is read into for the comparison.
uint8_t s_storedBanner[EWiiMemoryCard::kBannerBufferSize];

// Zeros read back to check a reservation, and the chunk size of those reads.
constexpr uint32_t kZeroChunk = 1024;
// Zeros written to reserve a file's space, a block at a time (every write checks the space left).
constexpr uint32_t kZeroWriteChunk = EWiiMemoryCard::kNandBlockSize;
// Also the reference that read-back chunks are compared with, so it must stay at least kZeroChunk
// bytes long (16384 against 1024 now).
const uint8_t kZeros[kZeroWriteChunk] = {};

// A transfer that moved fewer bytes than asked is a failure, reported with this result.
constexpr int32_t kNandShortTransfer = NAND_RESULT_UNKNOWN;

// Repeats the call until its result is not a busy one. There is no limit and no pause between
// tries, so a memory that stays busy keeps the caller here. The call must be repeatable without
// side effects of its own.
template <typename Call>
int32_t RetryWhileBusy(Call call) {
  int32_t result;
  do {
    result = call();
  } while (NandIsBusy(result));
  return result;
}

// One file of the internal memory, with the result of its last operation.
class NandFile {
 public:
  NandFile() = default;
  ~NandFile() { Close(); }
  NandFile(const NandFile&) = delete;
  NandFile& operator=(const NandFile&) = delete;

  // access: NAND_ACCESS_READ or NAND_ACCESS_RW.
  bool Open(const char* path, uint8_t access) {
    m_result = RetryWhileBusy([&] { return NANDOpen(path, &m_info, access); });
    // Only a successful open sets the flag, so the destructor does not close a file that was never
    // opened.
    m_open = m_result == NAND_RESULT_OK;
    return m_open;
  }

  void Close() {
    // Makes a second call do nothing: an explicit Close followed by the destructor closes the file
    // once.
    if (!m_open) return;
    // The close result is not stored, so Result and Status still describe the operation before it.
    RetryWhileBusy([&] { return NANDClose(&m_info); });
    m_open = false;
  }

  // Reads until size bytes are in; the end of the file before that is a failure.
  bool Read(void* buffer, uint32_t size) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    int32_t last = NAND_RESULT_OK;
    // One NANDRead may deliver less than asked, so the rest is requested again at out + done. For
    // 100 bytes arriving as 60 and 40, the second call asks for 40. A size of 0 skips the loop and
    // succeeds.
    while (done < size) {
      last = RetryWhileBusy([&] { return NANDRead(&m_info, out + done, size - done); });
      if (last <= 0) break;
      done += uint32_t(last);
    }
    // A negative last result is kept as the error. If the file ended early, last is 0 and there is
    // no code to pass on, so the short-transfer result stands in.
    m_result = done == size ? NAND_RESULT_OK : (last < 0 ? last : kNandShortTransfer);
    return m_result == NAND_RESULT_OK;
  }

  // Writing fewer bytes than asked is a failure.
  bool Write(const void* buffer, uint32_t size) {
    // Unlike Read, this makes one attempt for the whole size and does not continue after a partial
    // write.
    const int32_t written = RetryWhileBusy([&] { return NANDWrite(&m_info, buffer, size); });
    m_result =
        written == int32_t(size) ? NAND_RESULT_OK : (written < 0 ? written : kNandShortTransfer);
    return m_result == NAND_RESULT_OK;
  }

  bool Seek(int32_t offset, int32_t origin) {
    const int32_t result = RetryWhileBusy([&] { return NANDSeek(&m_info, offset, origin); });
    // A successful seek returns the new position, which may be above zero; it is folded into
    // NAND_RESULT_OK because Status and the callers test for that value.
    m_result = result < 0 ? result : NAND_RESULT_OK;
    return m_result == NAND_RESULT_OK;
  }

  bool GetLength(uint32_t* length) {
    m_result = RetryWhileBusy([&] { return NANDGetLength(&m_info, length); });
    return m_result == NAND_RESULT_OK;
  }

  // Returns the raw result rather than a status, because callers must tell NAND_RESULT_EXISTS from
  // real failures, and both would become EMC_OPSTATUS_FAILED.
  static int32_t Create(const char* path) {
    return RetryWhileBusy(
        [&] { return NANDCreate(path, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0); });
  }

  // True when the blocks and file entries would fit.
  static bool CheckSpace(uint32_t blocks, uint32_t files) {
    uint32_t answer = 0;
    const int32_t result = RetryWhileBusy([&] { return NANDCheck(blocks, files, &answer); });
    // A check that itself fails counts as no room. Any bit set in the answer is a refusal, which
    // is stricter than IsSpaceAvailable, where only the space bits matter.
    return result == NAND_RESULT_OK && answer == 0;
  }

  static int32_t Move(const char* path, const char* destDir) {
    return RetryWhileBusy([&] { return NANDMove(path, destDir); });
  }

  static int32_t GetHomeDir(char* path) {
    return RetryWhileBusy([&] { return NANDGetHomeDir(path); });
  }

  int32_t Result() const { return m_result; }
  EMC_OpStatus Status() const { return NandResultToOpStatus(m_result); }

 private:
  NANDFileInfo m_info = {};
  bool m_open = false;
  // Starts as success and is replaced by Open, Read, Write, Seek and GetLength, so it must be read
  // before the next of these runs.
  int32_t m_result = NAND_RESULT_OK;
};

// Rounds up to whole blocks: 0 bytes need 0, 1 needs 1, 16384 need 1 and 16385 need 2. The 64-bit
// parameter keeps the added 16383 from wrapping for sizes near the 32-bit limit.
uint32_t BlocksFor(uint64_t bytes) {
  return uint32_t((bytes + EWiiMemoryCard::kNandBlockSize - 1) / EWiiMemoryCard::kNandBlockSize);
}

// Up to 32 units of a 16-bit text, then zeros (a null text is empty).
void CopyComment(uint16_t* dst, const uint16_t* src) {
  uint32_t i = 0;
  if (src != nullptr) {
    // A text of 32 units or more fills the field completely and leaves no terminating zero, so
    // readers must stop at kBannerCommentUnits.
    for (; i < EWiiMemoryCard::kBannerCommentUnits && src[i] != 0; ++i) dst[i] = src[i];
  }
  for (; i < EWiiMemoryCard::kBannerCommentUnits; ++i) dst[i] = 0;
}

// The banner stores its texts as big-endian 16-bit units.
void WriteBannerComment(uint32_t offset, const uint16_t* text) {
  uint16_t units[EWiiMemoryCard::kBannerCommentUnits];
  // Padding to the full 32 units first means a short text also wipes the rest of a longer one
  // written before. Each text covers 64 bytes, so the title at 0x20 ends just before the subtitle
  // at 0x60.
  CopyComment(units, text);
  for (uint32_t i = 0; i < EWiiMemoryCard::kBannerCommentUnits; ++i) {
    // Splitting by shifts gives the high byte first whatever the processor's byte order: 0x00E9 is
    // stored as 00 E9.
    _nandBanner[offset + 2 * i] = uint8_t(units[i] >> 8);
    _nandBanner[offset + 2 * i + 1] = uint8_t(units[i] & 0xFF);
  }
}

// Opens the file at path, moves to offset and runs one transfer (a read or a write) on it; the
// status of the first step that failed, or of the transfer.
template <typename Transfer>
EMC_OpStatus TransferAt(const char* path, uint8_t access, uint32_t offset, Transfer transfer) {
  // The callers hold an OperationLock around this. Each step runs only if the one before
  // succeeded, so a failed open or seek is reported as such and the transfer is not tried.
  NandFile file;
  file.Open(path, access);
  EMC_OpStatus status = file.Status();
  if (status == EMC_OPSTATUS_SUCCESS && offset != 0) {
    file.Seek(int32_t(offset), NAND_SEEK_SET);
    status = file.Status();
  }
  if (status == EMC_OPSTATUS_SUCCESS) {
    // The callback returns nothing; its outcome is picked up from the file's stored result on the
    // next line.
    transfer(file);
    status = file.Status();
  }
  file.Close();
  return status;
}

}  // namespace

// ---- Results -----------------------------------------------------------------------------------

bool NandIsBusy(int32_t result) {
  // These two codes are the ones NandResultToOpStatus maps to EMC_OPSTATUS_BUSY; keep both places
  // in step.
  return result == NAND_RESULT_ALLOC_FAILED || result == NAND_RESULT_BUSY;
}

EMC_OpStatus NandResultToOpStatus(int32_t result) {
  switch (result) {
    case NAND_RESULT_ALLOC_FAILED:
    case NAND_RESULT_BUSY:
      return EMC_OPSTATUS_BUSY;
    case NAND_RESULT_ACCESS:
    case NAND_RESULT_EXISTS:
    case NAND_RESULT_INVALID:
    case NAND_RESULT_OPENFD:
    case NAND_RESULT_AUTHENTICATION:
    // Short transfers arrive here too, since kNandShortTransfer is this code.
    case NAND_RESULT_UNKNOWN:
      return EMC_OPSTATUS_FAILED;
    case NAND_RESULT_FATAL_ERROR:
      return EMC_OPSTATUS_FATAL;
    case NAND_RESULT_MAXBLOCKS:
    case NAND_RESULT_MAXFD:
    case NAND_RESULT_MAXFILES:
      return EMC_OPSTATUS_FULL;
    case NAND_RESULT_NOEXISTS:
      return EMC_OPSTATUS_NOT_FOUND;
    case NAND_RESULT_CORRUPT:
    case NAND_RESULT_ECC_CRIT:
      return EMC_OPSTATUS_CORRUPT;
    // NAND_RESULT_OK has no case of its own and is covered here. A further error code needs its
    // own case above, or it would count as success.
    default:
      return EMC_OPSTATUS_SUCCESS;
  }
}

// ---- Device ------------------------------------------------------------------------------------

EWiiMemoryCard::EWiiMemoryCard() { _pMemoryCard = this; }

EWiiMemoryCard::~EWiiMemoryCard() {
  // Another device may have published itself since, and its pointer must not be cleared.
  if (_pMemoryCard == this) _pMemoryCard = nullptr;
}

bool EWiiMemoryCard::InitMemoryCard() {
  OperationLock lock(*this);
  NANDInit();
  return true;
}

bool EWiiMemoryCard::OpenForIO(const char*, const MemoryDevicePort_t& port) {
  // Nothing is opened here: the load and save calls open the file themselves, so this only
  // confirms the device number.
  return port.device == kNandDevice;
}

bool EWiiMemoryCard::CloseForIO(const char*, const MemoryDevicePort_t& port) {
  return port.device == kNandDevice;
}

void EWiiMemoryCard::AppendSuffixForMultipleSaveGame(char* out, uint32_t capacity,
                                                     const MemoryDevicePort_t& port,
                                                     const char* name) {
  // With the name "save", slot 2 gives "save-2", while slots 128 and 333 both give plain "save"
  // and therefore share one file.
  if (port.slot < 3) {
    Snprintf(out, capacity, "%s-%d", name != nullptr ? name : "", int(port.slot));
  } else {
    Snprintf(out, capacity, "%s", name != nullptr ? name : "");
  }
}

EMC_OpStatus EWiiMemoryCard::LoadDataChunkS(const char* name, const MemoryDevicePort_t& port,
                                            uint32_t offset, uint32_t size, void* buffer) {
  char path[kPathSize];
  AppendSuffixForMultipleSaveGame(path, kPathSize, port, name);
  OperationLock lock(*this);
  // Succeeds only if all size bytes arrive. After a failure the buffer may already hold the part
  // that was read.
  return TransferAt(path, NAND_ACCESS_READ, offset,
                    [&](NandFile& file) { file.Read(buffer, size); });
}

EMC_OpStatus EWiiMemoryCard::LoadDataS(const char* name, const MemoryDevicePort_t& port,
                                       uint32_t size, void* buffer) {
  return LoadDataChunkS(name, port, 0, size, buffer);
}

EMC_OpStatus EWiiMemoryCard::SaveDataChunkS(const char* name, const MemoryDevicePort_t& port,
                                            uint32_t offset, uint32_t size, const void* data) {
  char path[kPathSize];
  AppendSuffixForMultipleSaveGame(path, kPathSize, port, name);
  OperationLock lock(*this);
  // The file must exist already, normally through CreateFileS, because nothing on this path
  // creates it.
  return TransferAt(path, NAND_ACCESS_RW, offset, [&](NandFile& file) { file.Write(data, size); });
}

EMC_OpStatus EWiiMemoryCard::SaveDataS(const char* name, const MemoryDevicePort_t& port,
                                       uint32_t size, const void* data) {
  return SaveDataChunkS(name, port, 0, size, data);
}

EMC_OpStatus EWiiMemoryCard::DeleteDataS(const char* name, const MemoryDevicePort_t& port,
                                         uint32_t size) {
  OperationLock lock(*this);
  // The file is not removed, so DoesFileExist still finds it. After success,
  // CheckIfSpaceIsReservedS for the same size reports it as reserved.
  return ReserveFile(name, port, size, true);
}

EMC_OpStatus EWiiMemoryCard::CreateFileS(const char* name, const MemoryDevicePort_t& port,
                                         uint32_t size) {
  OperationLock lock(*this);
  return ReserveFile(name, port, size, false);
}

EMC_OpStatus EWiiMemoryCard::ReserveFile(const char* name, const MemoryDevicePort_t& port,
                                         uint32_t size, bool overwrite) {
  // Rounds up to a multiple of 32: 100 becomes 128. In 64 bits a size near the 32-bit limit cannot
  // wrap round to a small number and slip past the check below.
  const uint64_t rounded = (uint64_t(size) + 31) & ~uint64_t(31);
  char path[kPathSize];
  AppendSuffixForMultipleSaveGame(path, kPathSize, port, name);
  // Tested before the file is created, so a refused request leaves no empty file behind.
  if (rounded > uint64_t(INT32_MAX) || !NandFile::CheckSpace(BlocksFor(rounded), 1)) {
    return EMC_OPSTATUS_FAILED;
  }
  const int32_t created = NandFile::Create(path);
  if (created != NAND_RESULT_OK && created != NAND_RESULT_EXISTS)
    return NandResultToOpStatus(created);
  // A file that is there already keeps every byte: it may hold a save. Only a deletion writes
  // zeros over one.
  if (created == NAND_RESULT_EXISTS && !overwrite) return EMC_OPSTATUS_SUCCESS;
  NandFile file;
  file.Open(path, NAND_ACCESS_RW);
  EMC_OpStatus status = file.Status();
  uint64_t remaining = rounded;
  while (status == EMC_OPSTATUS_SUCCESS && remaining > 0) {
    // A rounded size of 40000 is written as 16384, 16384 and 7232 bytes. A size of 0 skips the
    // loop and leaves a new file empty.
    const uint32_t chunk = uint32_t(std::min<uint64_t>(remaining, kZeroWriteChunk));
    file.Write(kZeros, chunk);
    status = file.Status();
    remaining -= chunk;
  }
  file.Close();
  return status;
}

EMC_OpStatus EWiiMemoryCard::MoveFileToHomeS(const char* name, const MemoryDevicePort_t& port) {
  char path[kPathSize];
  AppendSuffixForMultipleSaveGame(path, kPathSize, port, name);
  OperationLock lock(*this);
  char home[NAND_MAX_PATH];
  const int32_t homeResult = NandFile::GetHomeDir(home);
  if (homeResult != NAND_RESULT_OK) return NandResultToOpStatus(homeResult);
  // The destination is a directory, so the file keeps its name, slot suffix included.
  return NandResultToOpStatus(NandFile::Move(path, home));
}

EMC_OpStatus EWiiMemoryCard::CheckIfSpaceIsReservedS(const char* name,
                                                     const MemoryDevicePort_t& port, uint32_t size,
                                                     bool& reserved) {
  // Set before any step can fail, so a failed open or read leaves it false.
  reserved = false;
  char path[kPathSize];
  AppendSuffixForMultipleSaveGame(path, kPathSize, port, name);
  OperationLock lock(*this);
  NandFile file;
  file.Open(path, NAND_ACCESS_READ);
  EMC_OpStatus status = file.Status();
  if (status == EMC_OPSTATUS_SUCCESS) {
    uint8_t chunk[kZeroChunk];
    uint32_t remaining = size;
    bool allZero = true;
    // Stops at the first chunk holding a non-zero byte. That is an answer, not an error: the
    // status stays success and reserved stays false.
    while (remaining > 0 && allZero) {
      const uint32_t n = std::min(remaining, kZeroChunk);
      if (!file.Read(chunk, n)) break;
      allZero = std::memcmp(chunk, kZeros, n) == 0;
      remaining -= n;
    }
    status = file.Status();
    // remaining alone is not enough, because it also reaches 0 when the last chunk is the one with
    // data. A file shorter than size fails in Read and returns a failure status.
    reserved = status == EMC_OPSTATUS_SUCCESS && remaining == 0 && allZero;
  }
  file.Close();
  return status;
}

EMC_OpStatus EWiiMemoryCard::IsSpaceAvailable(MemoryDevice_t, uint32_t size, bool& ok) {
  OperationLock lock(*this);
  uint32_t answer = 0;
  // A size of 50000 asks for 4 blocks, as three hold only 49152 bytes.
  const int32_t result = RetryWhileBusy([&] { return NANDCheck(BlocksFor(size), 2, &answer); });
  // Only the space bits for the home and system areas decide; a lack of file entries is left to
  // IsEnoughFiles.
  ok = result == NAND_RESULT_OK &&
       (answer & (NAND_CHECK_HOME_NO_SPACE | NAND_CHECK_SYS_NO_SPACE)) == 0;
  return NandResultToOpStatus(result);
}

EMC_OpStatus EWiiMemoryCard::IsSpaceAvailable(MemoryDevice_t, EMC_SaveType, bool& ok) {
  ok = false;
  return EMC_OPSTATUS_SUCCESS;
}

EMC_OpStatus EWiiMemoryCard::IsEnoughFiles(MemoryDevice_t, uint32_t files, bool& ok) {
  uint32_t answer = 0;
  const int32_t result = RetryWhileBusy([&] { return NANDCheck(5, files + 1, &answer); });
  // Only the file entry bits decide, so a shortage of blocks does not turn ok false here. For 3
  // files the call asks for 4 entries, the same count GetINodeNeeded gives.
  ok = result == NAND_RESULT_OK &&
       (answer & (NAND_CHECK_HOME_NO_INODE | NAND_CHECK_SYS_NO_INODE)) == 0;
  return NandResultToOpStatus(result);
}

EMC_OpStatus EWiiMemoryCard::IsCardFormated(MemoryDevice_t device, bool& formatted) {
  if (device != kNandDevice) return EMC_OPSTATUS_FAILED;
  formatted = true;
  return EMC_OPSTATUS_SUCCESS;
}

EMC_OpStatus EWiiMemoryCard::DoesFileExist(const char* name, const MemoryDevicePort_t& port,
                                           bool& exists) {
  OperationLock lock(*this);
  char path[kPathSize];
  AppendSuffixForMultipleSaveGame(path, kPathSize, port, name);
  uint8_t type = 0;
  const int32_t result = RetryWhileBusy([&] { return NANDGetType(path, &type); });
  // A directory with this name does not count as a file.
  exists = result == NAND_RESULT_OK && type == NAND_TYPE_FILE;
  return EMC_OPSTATUS_SUCCESS;
}

bool EWiiMemoryCard::ValidatePort(const MemoryDevicePort_t& port) {
  return ValidateDevice(port.device) &&
         ((port.slot >= 0 && port.slot <= 2) || port.slot == 128 || port.slot == 333);
}

EMC_OpStatus EWiiMemoryCard::GetSectorSize(uint32_t, uint32_t& size) {
  size = kNandBlockSize;
  return EMC_OPSTATUS_SUCCESS;
}

uint32_t EWiiMemoryCard::RoundUpNandBlockSize(uint32_t n) {
  // 1 becomes 16384, 16384 stays, 16385 becomes 32768 and 0 stays 0. The sum is 32-bit, so n must
  // not exceed 4294950912.
  return (n + kNandBlockSize - 1) / kNandBlockSize * kNandBlockSize;
}

// ---- Save banner -------------------------------------------------------------------------------

const char* EWiiMemoryCard::BannerFileNameFor(int language) {
  switch (language) {
    case 2:
      return BANNER_BIN_FRE_FILENAME;
    case 3:
      return BANNER_BIN_GER_FILENAME;
    case 4:
      return BANNER_BIN_ITA_FILENAME;
    case 5:
      return BANNER_BIN_SPA_FILENAME;
    case 6:
      return BANNER_BIN_DUT_FILENAME;
    // Includes 1, the value m_language starts with.
    default:
      return BANNER_BIN_ENG_FILENAME;
  }
}

// Returns nothing: callers learn of success by finding _nandBannerSize non-zero afterwards. It
// takes no OperationLock, as it reads the disc and not the internal memory.
void EWiiMemoryCard::LoadExpectedNandBanner() {
  const char* fileName = BannerFileNameFor(m_language);
  DVDFileInfo file;
  if (!DVDOpen(fileName, &file)) return;
  const uint32_t length = DVDGetLength(&file);
  // Must come before the read, which would otherwise run past the end of _nandBanner.
  if (length == 0 || length > kBannerBufferSize) {
    OSReport("save banner %s: %u bytes does not fit the banner buffer of %u bytes\n", fileName,
             length, kBannerBufferSize);
    DVDClose(&file);
    return;
  }
  // Disc reads transfer whole 32-byte units; the buffer's size is one.
  const int32_t readLength = int32_t((length + 31) & ~31u);
  // The rounded length still fits, because 61600 is 1925 units of 32: a file of 61590 bytes is
  // read as 61600.
  const int32_t read = DVDReadPrio(&file, _nandBanner, readLength, 0, 2);
  DVDClose(&file);
  // Compared with the true length, not the rounded one, since the padding is not part of the
  // banner. Returning here leaves the size unset, so a partial banner is not taken for a loaded
  // one.
  if (read < int32_t(length)) return;
  _nandBannerSize = length;
  // The first unit of the kept title decides for both texts: if it is zero, the disc's own title
  // and subtitle stay.
  if (_nandBannerComments[0][0] != 0) {
    WriteBannerComment(kBannerTitleOffset, _nandBannerComments[0]);
    WriteBannerComment(kBannerSubtitleOffset, _nandBannerComments[1]);
  }
}

void EWiiMemoryCard::SetComments(const uint16_t* title, const uint16_t* subtitle) {
  // Before the load the texts can only be kept, as reading the disc's banner would overwrite them
  // in the buffer. Afterwards they go straight into it.
  if (_nandBannerSize == 0) {
    CopyComment(_nandBannerComments[0], title);
    CopyComment(_nandBannerComments[1], subtitle);
  } else {
    WriteBannerComment(kBannerTitleOffset, title);
    WriteBannerComment(kBannerSubtitleOffset, subtitle);
  }
}

EMC_OpStatus EWiiMemoryCard::CreateBannerFileS() {
  // A loaded banner is reused, so a later SetLanguage takes effect only after ForgetExpectedBanner
  // or a direct call of the load.
  if (_nandBannerSize == 0) LoadExpectedNandBanner();
  if (_nandBannerSize == 0) return EMC_OPSTATUS_FAILED;
  OperationLock lock(*this);
  {
    const int32_t created = NandFile::Create(BANNER_BIN_TMP_FILENAME);
    // A temporary file left from an earlier try is acceptable; it is written again from its start.
    if (created != NAND_RESULT_OK && created != NAND_RESULT_EXISTS)
      return NandResultToOpStatus(created);
    // Lives only in this inner block, so its destructor closes the file before the move below,
    // which NAND refuses for an open file.
    NandFile file;
    if (!file.Open(BANNER_BIN_TMP_FILENAME, NAND_ACCESS_RW)) return file.Status();
    if (!file.Write(_nandBanner, _nandBannerSize)) return file.Status();
  }
  char home[NAND_MAX_PATH];
  const int32_t homeResult = NandFile::GetHomeDir(home);
  if (homeResult != NAND_RESULT_OK) return NandResultToOpStatus(homeResult);
  return NandResultToOpStatus(NandFile::Move(BANNER_BIN_TMP_FILENAME, home));
}

EMC_OpStatus EWiiMemoryCard::HasABannerFileS() {
  OperationLock lock(*this);
  NandFile file;
  // Asks for write access first although nothing is written; success here answers the question at
  // once.
  if (file.Open(BANNER_BIN_FILENAME, NAND_ACCESS_RW)) return file.Status();
  // A banner that is there but may not be written (a write-protected memory) still exists: it is
  // opened for reading. Only a banner that is not there, or cannot be opened at all, counts as
  // none.
  if (file.Result() == NAND_RESULT_NOEXISTS) return file.Status();
  NandFile readOnly;
  readOnly.Open(BANNER_BIN_FILENAME, NAND_ACCESS_READ);
  return readOnly.Status();
}

EMC_OpStatus EWiiMemoryCard::CheckForValidBannerFileS() {
  OperationLock lock(*this);
  NandFile file;
  // Opened before the disc is touched, so a missing stored banner returns without a disc read.
  if (!file.Open(BANNER_BIN_FILENAME, NAND_ACCESS_READ)) return file.Status();
  if (_nandBannerSize == 0) LoadExpectedNandBanner();
  if (_nandBannerSize == 0) return EMC_OPSTATUS_FAILED;
  uint32_t length = 0;
  if (!file.GetLength(&length)) return file.Status();
  // Also guards the read below: s_storedBanner holds exactly kBannerBufferSize bytes.
  if (length != kBannerBufferSize || length != _nandBannerSize) return EMC_OPSTATUS_FAILED;
  if (!file.Read(s_storedBanner, length)) return file.Status();
  // The expected banner includes the texts from SetComments, so a changed title makes the stored
  // banner count as different.
  return std::memcmp(s_storedBanner, _nandBanner, length) == 0 ? EMC_OPSTATUS_SUCCESS
                                                               : EMC_OPSTATUS_FAILED;
}

// The bytes mean something only while GetExpectedBannerSize is not 0. The pointer is to the shared
// buffer itself, so later loads and SetComments change what it shows.
const uint8_t* EWiiMemoryCard::GetExpectedBanner() { return _nandBanner; }

uint32_t EWiiMemoryCard::GetExpectedBannerSize() { return _nandBannerSize; }

void EWiiMemoryCard::ForgetExpectedBanner() {
  // Resetting the size is enough to force a new load; the old bytes stay in the buffer until then.
  _nandBannerSize = 0;
  // Without this, the next load would put the previous title and subtitle into the new banner.
  std::memset(_nandBannerComments, 0, sizeof(_nandBannerComments));
}
