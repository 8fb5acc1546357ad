// The player's 8-bit string (UTF-8 texts). The characters live in a reference-counted record shared
// between copies; a change copies only a shared or too small record. Records come from the player's
// non-collected pool. Every text without characters shares one static empty record, whose count
// never changes. A string may also be "invalid" (no record at all): the free slots of a member
// table.
#pragma once

#include <cstdarg>
#include <cstdint>

class QvStringC {
 public:
  struct StringDataC {
    uint16_t m_refCount;
    uint16_t m_length;
    uint16_t m_capacity;
    uint16_t m_hash;  // 0 while not computed
    char* Text() { return reinterpret_cast<char*>(this + 1); }
  };
  // A static record: the header and room for a constant text.
  struct StaticStringHelperT {
    StringDataC header;
    char text[256];
  };
  enum EmptyString { kEmptyString };
  enum InvalidString { kInvalidString };

  // The largest text a record holds (its fields are 16 bits): longer texts are cut.
  static constexpr uint32_t kMaxCapacity = 0xFFF0;

  QvStringC();
  QvStringC(EmptyString);
  explicit QvStringC(InvalidString) : m_data(nullptr) {}
  QvStringC(const char* text);
  explicit QvStringC(int capacity);
  QvStringC(int length, char fill);
  // Copies share the record; these run on every name the interpreter passes on, so the common
  // cases (a count that stays above zero) are inline.
  QvStringC(const QvStringC& other) : m_data(other.m_data) { AddRefRecord(m_data); }
  QvStringC& operator=(const QvStringC& other) {
    if (m_data != other.m_data) {
      AddRefRecord(other.m_data);
      ReleaseRecord(m_data);
      m_data = other.m_data;
    }
    return *this;
  }
  QvStringC& operator=(const char* text);
  // Points at a static record without counting (the constants).
  QvStringC& operator=(StaticStringHelperT& record);
  ~QvStringC() { ReleaseRecord(m_data); }

  bool IsValid() const { return m_data != nullptr; }
  void Validate();  // an invalid string becomes empty
  int GetLength() const { return m_data ? m_data->m_length : 0; }
  int Size() const { return GetLength(); }
  // The text; a string without characters gives "" (the shared empty record holds no bytes).
  const char* GetBuffer() const { return m_data && m_data->m_length ? m_data->Text() : ""; }
  const char* c_str() const { return GetBuffer(); }
  bool IsEmpty() const { return GetLength() == 0; }
  int GetCapacity() const { return m_data ? m_data->m_capacity : 0; }
  const StringDataC* GetData() const { return m_data; }

  bool operator==(const QvStringC& other) const;
  bool operator!=(const QvStringC& other) const { return !(*this == other); }
  bool EqualNoCase(const QvStringC& other) const;
  bool EqualNoCase(const char* text) const;
  bool Equal(const char* text) const;
  int CompareNoCase(const QvStringC& other) const;
  // Same record, or equal stored hashes and equal text without regard to case. Both hashes must
  // have been computed (UpdateHashValue).
  bool EqualNoCaseHash(const QvStringC& other) const;

  static uint16_t CalculateHashValue(const char* text);
  void CalculateHashValue();
  void UpdateHashValue() const;  // computes the hash when not stored yet
  uint16_t GetHashValue() const {
    return m_data && m_data->m_hash ? m_data->m_hash : ComputeHashValue();
  }

  QvStringC& operator+=(const QvStringC& other);
  QvStringC& operator+=(const char* text);
  void Append(const char* src, unsigned n);
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vsFormat(const char* format, va_list args);

  int Find(const char* pattern, int start = 0) const;
  int Find(char c, int start = 0) const;
  int Delete(int pos, int count);
  void Clear();
  QvStringC Left(int n) const;
  QvStringC Mid(int a) const;
  QvStringC Mid(int a, int n) const;
  void MakeLower();
  void TrimRight(const char* set);
  bool EndWithRemove(const char* suffix);
  bool EndWithRemoveIgnoreCase(const char* suffix);
  void Duplicate(const QvStringC& other);
  void ReserveSize(int n);

  // UTF-8: positions and lengths count characters.
  int UTF8_Size() const;
  const char* UTF8_GetBuffer(int n) const;
  static const char* UTF8_GetBuffer(const char* text, int n);
  QvStringC UTF8_Mid(int a) const;
  QvStringC UTF8_Mid(int a, int n) const;
  void UTF8_Append(const char* src, int n);
  int UTF8_Find(const char* pattern, int start) const;
  void UTF8_MakeLower();
  void UTF8_MakeUpper();
  void UTF8_Initialize(int code);

  // The codec. Reading never passes the terminating zero: a character cut short by the end of the
  // text decodes from the bytes present.
  static int UTF8_GetCharacter(const char* p);
  static const char* UTF8_ReadCharacter(const char* p, int* code);
  static int UTF8_GetCharacterSize(const char* p);
  static int UTF8_GetCharacterSize(int code);
  static int UTF8_SetCharacter(char* out, int code);
  static int UTF8_GetSize(const char* text);  // characters before the terminator

  static StringDataC s_EmptyInternalData;

 private:
  // Behind every change: keeps `keep` bytes from `srcOffset` at the start of a record that can hold
  // `capacity` bytes, sets the length and optionally writes the terminator.
  void ChangeBuffer(uint32_t capacity, uint32_t srcOffset, uint32_t keep, bool writeZero,
                    uint32_t newLength);
  void SetText(const char* text, uint32_t length);
  void AppendBytes(const char* src, uint32_t n);
  static StringDataC* AllocateRecord(uint32_t capacity);
  static void ReleaseRecord(StringDataC* data) {
    // Above one the count only drops; the last reference frees the record out of line.
    if (!data || data == &s_EmptyInternalData) return;
    if (data->m_refCount > 1) {
      --data->m_refCount;
    } else {
      FreeRecordIfLast(data);
    }
  }
  static void FreeRecordIfLast(StringDataC* data);
  static void AddRefRecord(StringDataC* data) {
    if (data && data != &s_EmptyInternalData && data->m_refCount < 0xFFFF) ++data->m_refCount;
  }
  uint16_t ComputeHashValue() const;
  static bool IsStaticRecord(const StringDataC* data);

  StringDataC* m_data;
};

QvStringC operator+(const char* left, const QvStringC& right);
