// A binary resource ("binaries"): an opaque block of bytes after the resource file header (type
// "BINR", version 7). The block lives on the binaries manager's heap, aligned to 8 bytes.
#pragma once

#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;

class ERBinary : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x42494E52;  // "BINR"
  static constexpr uint32_t kVersion = 7;

  ERBinary() = default;
  ~ERBinary() override;
  ERESOURCE_DECLARE_TYPE(ERBinary)

  // Frees any old block, then reads the header and the block. A header that is not accepted, or a
  // block the file cannot give whole, leaves the resource empty. True when a block was read.
  bool Load(EFile* file, unsigned int length);
  // Frees the block: no data, size 0.
  void Deallocate();

  void* GetData() const { return m_data; }
  uint32_t GetDataSize() const { return m_size; }

 private:
  void* m_data = nullptr;
  uint32_t m_size = 0;
};

extern ETypeInfo* gpTypeInfo_ERBinary;
