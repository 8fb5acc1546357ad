// A reference to a localised text: the localisation key's name and the resolved UCS-2 text, neither
// owned. Resolving a key into a text is the localisation service's business.
#pragma once

class ELocString {
 public:
  ELocString() : key(nullptr), text(nullptr) {}
  ELocString(const ELocString&) = default;
  ELocString& operator=(const ELocString&) = default;

  void Initialize() { key = nullptr, text = nullptr; }
  // Key set, text null.
  void SetPtrKey(const char* k) { key = k, text = nullptr; }
  // Text set, key kept.
  void SetPtr(const unsigned short* t) { text = t; }
  // Key null; the pointed-to text, or null for a null argument.
  void SetPtr(const unsigned short** t) { key = nullptr, text = t ? *t : nullptr; }
  bool IsValid() const { return text != nullptr; }
  const char* GetKey() const { return key; }
  // The text when it is neither null nor empty; a key without a text shows as the key itself, so
  // a tester sees which text is missing; otherwise a shared empty text.
  const unsigned short* c_str() const {
    if (text && text[0]) return text;
    return (text == nullptr && key != nullptr) ? KeyMarker(key) : s_empty;
  }
  operator const unsigned short*() const { return c_str(); }

  const char* key;
  const unsigned short* text;

 private:
  static const unsigned short* KeyMarker(const char* key);
  static const unsigned short s_empty[1];
};
