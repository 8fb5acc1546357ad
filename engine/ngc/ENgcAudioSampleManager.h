// Sound samples: DSP-ADPCM sound held whole in audio memory, loaded on demand from the samples
// archive and shared by every voice that plays them.
//
// A sample resource is one channel (a 96-byte big-endian DSP-ADPCM header and its data) or two
// equal halves (stereo). The data block is a whole number of 8 KB from the audio heap; it holds the
// left data at 0 and the right data where the second half's data start, less the first header.
// When the audio heap has no room even after freeing cached samples, the sample is a placeholder
// (zeroed header, no data) that plays nothing and is not cached.
//
// Every count and offset of a resource is checked against its size: a header shorter than 96
// bytes, a channel with no samples, or data that would not fit in the resource make the load fail
// (null) with the file moved past the resource.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ngc/EAudioSampleManager.h"
#include "engine/resource/EResource.h"

class EFile;

// Offsets of the header fields the audio code reads.
enum : uint32_t {
  kDspHeaderSize = 96,
  kDspNibbleCount = 4,
  kDspSampleRate = 8,
  kDspCoefs = 28,
  kDspGain = 60,
  kDspPredScale = 62,
  kDspHistory1 = 64,
  kDspHistory2 = 66,
  kDspLooping = 74,  // the first reserved word: non-zero makes the sample loop
};

class ERSampledata : public EResource {
 public:
  // From the sample manager, aligned to 8.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ERSampledata() = default;
  // Gives the data block back (OnDelRef) and frees both header copies.
  ~ERSampledata() override;

  // Reads a 96-byte header copy from the file (an odd nibble count is raised by one): Load the
  // left, LoadStereo the right. False when the file gave fewer than 96 bytes or no memory.
  bool Load(EFile* file);
  bool LoadStereo(EFile* file);

  bool IsLooping() const { return m_looping; }
  const uint8_t* GetLeftHeader() const { return m_leftHeader; }
  const uint8_t* GetRightHeader() const { return m_rightHeader; }
  const uint8_t* GetData() const { return m_data; }
  const uint8_t* GetRightData() const { return m_rightData; }

  // The manager's fields.
  uint8_t* m_leftHeader = nullptr;
  bool m_looping = false;
  uint8_t* m_rightHeader = nullptr;
  uint8_t* m_data = nullptr;
  uint8_t* m_rightData = nullptr;

 private:
  bool loadHeader(EFile* file, uint8_t*& header);
};

class ENgcAudioSampleManager : public EAudioSampleManager {
 public:
  static constexpr uint32_t kZeroBufferSize = 256;
  static constexpr uint32_t kBlockSize = 8192;

  ENgcAudioSampleManager();
  ~ENgcAudioSampleManager() override;

  // Makes the zero buffer when there is none, then the base Init.
  void Init(const char* name) override;
  // The base shutdown, then frees the zero buffer.
  void Shutdown() override;
  // A placeholder is not kept once unreferenced.
  bool CanCache(EResource* resource) override;
  EResource* AllocateAndLoadResource(EFile* file, unsigned int size, unsigned int resId) override;

  void* heapAlloc(uint32_t size);
  void heapFree(void* block);
  // Frees the sample's data block.
  void OnDelRef(ERSampledata* sample);
  // Reads count bytes and flushes them from the data cache; the bytes read.
  uint32_t readStream(EFile* file, uint32_t count, void* buffer);

  // 256 bytes of silence, 32-byte aligned, where one-shot effects end; null outside Init..Shutdown.
  static uint8_t* m_pZeroBuffer;
};

extern ENgcAudioSampleManager _ngcAudioSampleMan;
