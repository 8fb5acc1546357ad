// The bitmap font's records: EFontData (metrics, the pre-rendered sizes and the kerning table),
// EFontSize (one pixel size: glyph records and glyph pages), EFontPage (one texture page, drawn
// through a shader resource) and EFontCharacter (where a glyph lies on its page). All four are
// registered storables, written and read with a stream (Write, Read) or read from a file (Load) in
// the same order. Each size is stored as a structure of its own (the size, its characters and its
// pages); the font data holds one reference to each.
//
// A size read from data holds its characters and pages only once it is adopted (AdoptRecords):
// while a structure is being read, a failure deletes every object of the structure one by one, so
// no record may delete another before the structure is whole and every record is known to be held
// exactly once.
#pragma once

#include <cstdint>

#include "base/EHashTable.h"
#include "base/ENodeList.h"
#include "base/TArray.h"
#include "base/stream/EStorable.h"

class EFile;
class ERShader;
class EStream;

#define EFONT_DECLARE_TYPE(Class)                                           \
 public:                                                                    \
  static ETypeInfo m_typeInfo;                                              \
  static EStorable* New();                                                  \
  static EStorable* Construct(void* memory);                                \
  static void Destruct(EStorable* object);                                  \
  void SafeDelete() override { delete this; }                               \
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }           \
  const char* GetTypeName() const override { return m_typeInfo.GetName(); } \
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }      \
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }

class EFontCharacter : public EStorable {
  EFONT_DECLARE_TYPE(EFontCharacter)
 public:
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Load(EFile& file) override;

  int32_t m_left = 0;   // x of the glyph cell's left edge
  int32_t m_right = 0;  // x of its right edge; the cell has one texel of border on each side
  uint16_t m_row = 0;
  uint16_t m_page = 0;
};

class EFontPage : public EStorable {
  EFONT_DECLARE_TYPE(EFontPage)
 public:
  ~EFontPage() override { DeallocateShader(); }
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Load(EFile& file) override;
  // Releases the shader resource, if any.
  void DeallocateShader();

  uint32_t m_shaderId = 0;
  ERShader* m_shader = nullptr;  // taken at run time
  int32_t m_width = 0;
  int32_t m_height = 0;
};

class EFontSize : public EStorable {
  EFONT_DECLARE_TYPE(EFontSize)
 public:
  EFontSize() : m_characters(237) {}
  ~EFontSize() override;
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Load(EFile& file) override;
  // Deletes every character and every page (only the records it holds).
  void Deallocate();
  void DeallocatePages();
  void DeallocateShaders();
  // Takes the records it refers to as its own: false (nothing taken) when one is missing, is held
  // twice, or a glyph names a page the size does not have, or there are more than kMaxPages pages.
  bool AdoptRecords();
  // Deletes every record it refers to, each once, whether held or not.
  void DeleteRecords();
  bool HoldsRecords() const { return m_holds; }

  EFontCharacter* FindCharacter(uint32_t code) const {
    EFontCharacter* c = nullptr;
    m_characters.Find(code, &c);
    return c;
  }
  int GetPageCount() const { return m_pages.GetSize(); }
  EFontPage* GetPage(int i) const { return m_pages[i]; }

  static constexpr int kMaxPages = 64;

  int32_t m_nominalSize = 0;
  int32_t m_rowHeight = 0;
  int32_t m_pixelAligned = 1;
  THashTable<uint32_t, EFontCharacter*> m_characters;
  TArray<EFontPage*> m_pages;

 private:
  template <class In>
  void ReadFields(In& in);
  bool m_holds = true;
};

class EFontData : public EStorable {
  EFONT_DECLARE_TYPE(EFontData)
 public:
  EFontData() : m_sizes(true), m_kerning(237) {}
  ~EFontData() override { Deallocate(); }
  void Read(EStream& stream) override;
  void Write(EStream& stream) override;
  void Load(EFile& file) override;
  // Deletes every size and empties the kerning table.
  void Deallocate();

  // The kerning of a pair in design units, or the default kerning.
  int32_t GetKerning(uint32_t first, uint32_t second) const;

  TNodeList<EFontSize*> m_sizes;
  int32_t m_upperMetric = 0;
  int32_t m_lowerMetric = 0;
  int32_t m_defaultKerning = 0;
  int32_t m_lineHeight = 0;
  int32_t m_designHeight = 0;
  int32_t m_missingGlyphAdvance = 0;
  THashTable<uint32_t, int32_t> m_kerning;

 private:
  template <class In>
  void ReadFields(In& in);
};

// Two character codes and the key of their kerning entry.
struct EFontKerningPair {
  uint32_t m_first;
  uint32_t m_second;
  uint32_t GetKey() const { return (m_first << 16) | (m_second & 0xFFFF); }
};

extern ETypeInfo* gpTypeInfo_EFontData;
extern ETypeInfo* gpTypeInfo_EFontSize;
extern ETypeInfo* gpTypeInfo_EFontPage;
extern ETypeInfo* gpTypeInfo_EFontCharacter;
