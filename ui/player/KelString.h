// The script string value (tag 1): its text and a link into a string-pool bucket or the free list
// of destroyed records, which Create reuses.
#pragma once

#include "ui/player/KelValue.h"

class KelString : public KelValueNoGC {
 public:
  static KelString* Create(const char* text);
  static KelString* Create() { return Create(""); }
  void cpy(const char* text) { m_text = text; }
  void Destroy();
  void DeleteThis() override { Destroy(); }
  void ForceDelete() override { Destroy(); }
  // "length" and the twelve methods (charAt .. toUpperCase), whose values are made on first use.
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  static void CleanNativeFunctions();

  const QvStringC& GetInternalString() const { return m_text; }
  QvStringC& GetInternalString() { return m_text; }
  KelString* GetNext() const { return m_next; }
  void SetNext(KelString* next) { m_next = next; }

  // Texts of up to this many bytes of capacity stay with a destroyed record for reuse.
  static constexpr int kKeptCapacity = 33;

 private:
  friend class StringPool;
  explicit KelString(const char* text)
      : KelValueNoGC(kKelTypeString), m_text(text), m_next(nullptr) {}

  QvStringC m_text;
  KelString* m_next;
};
