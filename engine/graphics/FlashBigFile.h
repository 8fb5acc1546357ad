// The archive of one UI bundle: the whole BIG header and one pointer a entry, read into the
// bundle manager's memory. Ordinary entries keep their data; entries whose names end in ".tgq"
// become texture resources at once (FlashTexture), with the two values stored after their palette.
// The player host takes the archive out of its resource (ERFlash::GetFlashBigData) and asks it
// for data sections, shape geometry and textures by entry name.
#pragma once

#include <cstddef>
#include <cstdint>

class EFile;
class ERTexture;

// A texture entry: the texture (referenced) and the two values stored after its palette.
struct FlashTexture {
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Adopts the caller's reference on the texture.
  FlashTexture(ERTexture* texture, int first, int second);
  ~FlashTexture();
  FlashTexture(const FlashTexture&) = delete;
  FlashTexture& operator=(const FlashTexture&) = delete;

  ERTexture* m_texture;
  int32_t m_first;
  int32_t m_second;
};

class FlashBigFile {
 public:
  // The texts a geometry entry starts with: "Kel PCGL geometry file", 0x1A and a NUL.
  static constexpr char kGeometryText[] = "Kel PCGL geometry file\x1A";
  static constexpr uint32_t kGeometryTextSize = sizeof(kGeometryText);  // with the NUL

  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  FlashBigFile() = default;
  ~FlashBigFile();
  FlashBigFile(const FlashBigFile&) = delete;
  FlashBigFile& operator=(const FlashBigFile&) = delete;

  // Reads the archive at the file's position, `limit` bytes long (the header and every entry's
  // data must lie inside). False when the archive is damaged; what was read is kept for the
  // destructor to free.
  bool LoadFiles(EFile* file, uint32_t limit);
  // The text at offset 24 of the header (empty when the header holds none).
  const char* GetFlashName() const;
  // The entry's name is at least 4 characters long and ends in ".tgq" (any case).
  bool IsTexture(int index) const;
  // Turns a texture entry's data into its FlashTexture; null when the data is too short.
  FlashTexture* CreateTexture(int index);

  // The named entry's data; null when there is none.
  void* GetDataSection(const char* name) const;
  // The same with the entry's byte count; null (and 0) when there is none or it is a texture.
  void* GetDataSection(const char* name, uint32_t* size) const;
  // The named entry's data when it starts with the geometry text; null otherwise.
  void* GetGeometry(const char* name) const;
  // The named texture entry's texture with a new reference for the caller, and its two values;
  // null when the entry is not a texture.
  ERTexture* GetTexture(const char* name, int& first, int& second) const;

  uint32_t GetEntryCount() const { return m_count; }
  uint32_t GetEntrySize(int index) const;

 private:
  int Find(const char* name) const;

  uint8_t* m_header = nullptr;
  uint32_t m_headerSize = 0;
  uint32_t m_count = 0;
  void** m_entries = nullptr;
  // Beside the entries: each one's size, whether it is a FlashTexture, and its name in the header.
  uint32_t* m_sizes = nullptr;
  bool* m_textures = nullptr;
  const char** m_names = nullptr;
};
