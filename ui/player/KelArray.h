// The script array (tag 14): an object with a dense vector of elements, reached by numeric member
// names, "length" and its methods.
#pragma once

#include "ui/player/KelObject.h"

class KelArray : public KelObject {
 public:
  // The longest array a script may make: a set beyond it is refused, so a script cannot take the
  // player's heap with one huge index.
  static constexpr int kMaxLength = 1 << 16;

  KelArray();
  ~KelArray() override;

  int GetCount() const { return m_count; }
  // The slot content for 0 <= i < count (possibly null), else the undefined value.
  KelValue* GetAt(int i) const;
  // The element, or the undefined value (negative, past the end or a removed slot).
  KelValue* get(int i) const;
  void SetAt(int i, KelValue* value);
  // False (nothing stored) for a negative index or one at or beyond kMaxLength.
  bool set(int i, KelValue* value);
  bool _reserve(int n);
  void toString(QvStringC& out, const char* separator) const;
  // Removes and gives the last element (the array's reference goes to the release list).
  KelValue* Pop();

  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  void RegisterReferences() override;
  void DestroyGCPointers() override;

  static void CleanNativeFunctions();

 private:
  void FreeElements();

  KelValue** m_elements;
  int m_capacity;
  int m_count;
};
