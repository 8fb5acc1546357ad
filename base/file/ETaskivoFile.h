// The host-output channel: a write-only debug file whose text goes, line by line and wrapped in
// channel markers, to the engine's debug trace (ZEMDbgTrace, silent in this build). No host file is
// ever written from a path of the game; a host tool or a test may watch the emitted text through a
// sink (SetHostSink).
//
// Emitted text: "<~{all|closeall}~{}~>\n" before the first channel ever made; "\n" and
// "<~{N|open|PREFIXpath}~{}~>\n" when channel N opens; "<~{N}~{" before the first characters of a
// line, "}~>\n" after its newline.
#pragma once

#include <cstdint>

#include "base/file/EFile.h"

class ETaskivoFile : public EFile {
 public:
  // A line longer than this is broken.
  static constexpr int kLineBufferSize = 1000;

  // The file system's creator: null when the mode string is exactly "r"; otherwise a new channel.
  static EFile* Creator(EFile* file, const char* path, const char* mode, DeviceType device,
                        AccessMode access, unsigned int size1, unsigned int size2);

  ETaskivoFile();
  ~ETaskivoFile() override = default;

  void Destroy() override { delete this; }
  unsigned long Read(void* buffer, unsigned long n) override;
  // Emits the text line by line; returns n.
  unsigned long Write(const void* buffer, unsigned long n) override;
  unsigned int Seek(unsigned int offset, SeekType type) override;
  unsigned int Tell() const override;
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

  int GetChannel() const { return m_channel; }

  // Host side: every piece of emitted text is also passed to the sink (null: none).
  typedef void (*HostSink)(const char* text, uint32_t length, void* context);
  static void SetHostSink(HostSink sink, void* context);

  static int m_channelCounter;

 private:
  int32_t m_channel;
  bool m_lineOpen;
};
