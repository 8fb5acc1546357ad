// The script array (tag 14): an object with a dense vector of elements, reached by numeric member
// names, "length" and its methods.
#pragma once

#include "ui/player/KelObject.h"

class KelArray : public KelObject {
 public:
  // The longest array a script may make: a set beyond it is refused, so a script cannot take the
  // player's heap with one huge index.
  static constexpr int kMaxLength = 1 << 16;
  // The deepest nesting of arrays converted to text (deeper ones give the empty text).
  static constexpr int kMaxTextDepth = 32;

  KelArray();
  ~KelArray() override;

  int GetCount() const { return m_count; }
  // The slot content for 0 <= i < count (possibly null), else the undefined value.
  KelValue* GetAt(int i) const;
  // The element, or the undefined value (negative, past the end or a removed slot).
  KelValue* get(int i) const {
    return i >= 0 && i < m_count && m_elements[i] ? m_elements[i] : gpUndefinedValue;
  }
  // True for a member name that is entirely a decimal number (as strtol reads it): its index.
  static bool IndexName(const char* text, int* index);
  void SetAt(int i, KelValue* value);
  // False (nothing stored) for a negative index or one at or beyond kMaxLength.
  bool set(int i, KelValue* value);
  bool _reserve(int n);
  void toString(QvStringC& out, const char* separator) const;
  // Removes and gives the last element (the array's reference goes to the release list).
  KelValue* Pop();
  // Removes and gives the first element, moving the others down (the reference as for Pop).
  KelValue* Shift();
  // Inserts n values item(0) .. item(n-1) at `at`, moving the elements from there up; false when
  // the array would grow past kMaxLength.
  bool Insert(int at, int n, KelValue* (*item)(int));
  // Moves n elements from `at` into the array `into` (from its index 0); the elements after them
  // move down and the count drops by n.
  void MoveOut(int at, int n, KelArray* into);
  void Reverse();
  // Orders the elements by `compare` (negative: the first argument comes first).
  void Sort(int (*compare)(KelValue*, KelValue*));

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
