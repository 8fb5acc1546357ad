/*
 * Loads sound samples into the audio heap and frees them again. AllocateAndLoadResource obtains
 * the data block first, dropping cached samples if it must, then reads a header copy and the data
 * for one or two channels. The block passes to the sample early, so deleting a half-loaded sample
 * is enough to clean up. Data read for playback is flushed from the CPU cache, because the audio
 * hardware reads main memory directly.
 */
#include "engine/ngc/ENgcAudioSampleManager.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "platform/os/os.h"

uint8_t* ENgcAudioSampleManager::m_pZeroBuffer = nullptr;

void* ERSampledata::operator new(std::size_t size) {
  return _pAudiosampleman->Alloc(static_cast<unsigned long>(size), 8);
}

void ERSampledata::operator delete(void* p) {
  if (p != nullptr) _pAudiosampleman->Free(p);
}

ERSampledata::~ERSampledata() {
  static_cast<ENgcAudioSampleManager*>(_pAudiosampleman)->OnDelRef(this);
  if (m_leftHeader != nullptr) _pAudiosampleman->Free(m_leftHeader);
  if (m_rightHeader != nullptr) _pAudiosampleman->Free(m_rightHeader);
}

// The pointer is stored in the sample before the read, so a failed read leaves the copy for the
// destructor to free.
bool ERSampledata::loadHeader(EFile* file, uint8_t*& header) {
  header = static_cast<uint8_t*>(_pAudiosampleman->Alloc(kDspHeaderSize, 8));
  if (header == nullptr) return false;
  if (file->Read(header, kDspHeaderSize) != kDspHeaderSize) return false;
  const uint32_t nibbles = LoadBE32(header + kDspNibbleCount);
  // An even count makes count / 2 cover the last nibble: 1001 becomes 1002, so 501 bytes.
  // 0xFFFFFFFF is left as it is because adding one would wrap it to 0.
  if ((nibbles & 1) != 0 && nibbles != 0xFFFFFFFFu)
    StoreBE32(header + kDspNibbleCount, nibbles + 1);
  return true;
}

bool ERSampledata::Load(EFile* file) { return loadHeader(file, m_leftHeader); }
bool ERSampledata::LoadStereo(EFile* file) { return loadHeader(file, m_rightHeader); }

ENgcAudioSampleManager::ENgcAudioSampleManager() { m_streamedArchive = true; }

ENgcAudioSampleManager::~ENgcAudioSampleManager() {
  if (m_pZeroBuffer != nullptr) {
    heapFree(m_pZeroBuffer);
    m_pZeroBuffer = nullptr;
  }
}

void ENgcAudioSampleManager::Init(const char* name) {
  if (m_pZeroBuffer == nullptr) {
    m_pZeroBuffer = static_cast<uint8_t*>(heapAlloc(kZeroBufferSize));
    if (m_pZeroBuffer != nullptr) {
      std::memset(m_pZeroBuffer, 0, kZeroBufferSize);
      DCFlushRange(m_pZeroBuffer, kZeroBufferSize);
    }
  }
  EAudioSampleManager::Init(name);
}

void ENgcAudioSampleManager::Shutdown() {
  EAudioSampleManager::Shutdown();
  if (m_pZeroBuffer != nullptr) heapFree(m_pZeroBuffer);
  m_pZeroBuffer = nullptr;
}

bool ENgcAudioSampleManager::CanCache(EResource* resource) {
  return static_cast<ERSampledata*>(resource)->m_data != nullptr;
}

void* ENgcAudioSampleManager::heapAlloc(uint32_t size) { return Alloc(size, 32); }

void ENgcAudioSampleManager::heapFree(void* block) { Free(block); }

// The right data points into the same block as the left, so one free covers both channels and the
// right pointer is only cleared.
void ENgcAudioSampleManager::OnDelRef(ERSampledata* sample) {
  if (sample->m_data != nullptr) heapFree(sample->m_data);
  sample->m_data = nullptr;
  sample->m_rightData = nullptr;
}

// Flushes the full count even after a short read; callers compare the returned count to detect
// one.
uint32_t ENgcAudioSampleManager::readStream(EFile* file, uint32_t count, void* buffer) {
  const uint32_t read = static_cast<uint32_t>(file->Read(buffer, count));
  DCFlushRange(buffer, count);
  return read;
}

// Returns a loaded sample, a placeholder when there is no block, or null on failure. Once the file
// is known to be non-null, each of these leaves it at start + size.
EResource* ENgcAudioSampleManager::AllocateAndLoadResource(EFile* file, unsigned int size,
                                                           unsigned int resId) {
  if (file == nullptr) return nullptr;
  const uint32_t start = file->Tell();
  // Accepts null, and otherwise the sample's destructor releases whatever had been attached so
  // far.
  auto fail = [&](ERSampledata* sample) -> EResource* {
    delete sample;
    file->Seek(start + size, EFile::kSeekStart);
    return nullptr;
  };
  if (size < kDspHeaderSize) return fail(nullptr);
  // (size + 8095) rounded down to 8 KB: the data rounded up to whole 8 KB blocks.
  const uint32_t blockSize = static_cast<uint32_t>(
      (uint64_t{size} + kBlockSize - 1 - kDspHeaderSize) / kBlockSize * kBlockSize);
  // A size of 8288 (96 + 8192) needs one block of 8192, and 8289 needs 16384. A bare 96-byte
  // header rounds to 0 and becomes a placeholder.
  void* block = blockSize != 0 ? heapAlloc(blockSize) : nullptr;
  // Retries after each round of freeing, and stops when MakeSpace frees nothing so that the loop
  // cannot spin forever.
  while (block == nullptr && blockSize != 0 && GetUnreferencedResourceCount() != 0) {
    if (MakeSpace() == 0) break;
    block = heapAlloc(blockSize);
  }
  auto* sample = new ERSampledata();
  if (sample == nullptr) {
    if (block != nullptr) heapFree(block);
    return fail(nullptr);
  }
  if (block == nullptr) {
    // The placeholder: a zeroed header, no data.
    sample->m_leftHeader = static_cast<uint8_t*>(Alloc(kDspHeaderSize, 8));
    if (sample->m_leftHeader == nullptr) return fail(sample);
    std::memset(sample->m_leftHeader, 0, kDspHeaderSize);
    file->Seek(start + size, EFile::kSeekStart);
    sample->SetResId(resId);
    return sample;
  }
  // From here the sample owns the block, and fail(sample) frees it too.
  sample->m_data = static_cast<uint8_t*>(block);
  if (!sample->Load(file)) return fail(sample);
  sample->m_looping = LoadBE16(sample->m_leftHeader + kDspLooping) != 0;
  const uint32_t leftNibbles = LoadBE32(sample->m_leftHeader + kDspNibbleCount);
  // Two nibbles make a byte. Odd counts were already raised, so the test for less than 3 rejects
  // counts of 0, 1 and 2.
  const uint64_t c = leftNibbles / 2;
  // The left data must lie inside the resource (and so inside the block).
  if (leftNibbles < 3 || c > size - kDspHeaderSize) return fail(sample);
  if (readStream(file, static_cast<uint32_t>(c), sample->m_data) != c) return fail(sample);
  // Stereo is recognised by the room left over: size 4192 with c = 2000 leaves 2095, enough for a
  // second channel, while 4096 with c = 4000 gives -1 and stays mono. The arithmetic is signed
  // because of that case.
  if (int64_t{size} - 1 - kDspHeaderSize - int64_t(c) >= int64_t(c)) {
    const uint32_t half = size / 2;
    if (half < kDspHeaderSize) return fail(sample);
    file->Seek(start + half, EFile::kSeekStart);
    if (!sample->LoadStereo(file)) return fail(sample);
    const uint32_t rightNibbles = LoadBE32(sample->m_rightHeader + kDspNibbleCount);
    const uint64_t r = rightNibbles / 2;
    if (rightNibbles < 3 || r > size - half - kDspHeaderSize) return fail(sample);
    // The block omits the first header, so the offset is half - 96: for size 4192, 2096 - 96 =
    // 2000. The check on r keeps the end within size - 96, and so within the block.
    sample->m_rightData = sample->m_data + half - kDspHeaderSize;
    if (readStream(file, static_cast<uint32_t>(r), sample->m_rightData) != r) return fail(sample);
  }
  file->Seek(start + size, EFile::kSeekStart);
  sample->SetResId(resId);
  return sample;
}
