// The player's 88 constant strings (addressed by code) and the string pool, a hash table that
// interns the constant strings of the movies' byte code as shared string values. The free list of
// destroyed string records also lives here.
#pragma once

#include "ui/player/QvStringC.h"

class KelString;

class StringPool {
 public:
  enum StringCode : int {
    kProto = 0,
    kGlobal = 7,
    kArray = 31,
    kColor = 36,
    kDate = 38,
    kError = 39,
    kFalse = 40,
    kMovieclip = 48,
    kObject = 52,
    kPrototype = 70,
    kString = 77,
    kSuper = 78,
    kTextformat = 79,
    kThis = 80,
    kTrue = 81,
    kUndefined = 82,
    kXML = 85,
    kConstantCount = 88,
  };

  static void Initialize(int size);
  static void Teardown();
  static const QvStringC* GetString(int code);
  static const char* GetConstantText(int code);
  // The interned string value of a text: one more interning reference on a hit.
  static KelString* GetFromPool(const char* text);
  // The interned string value of a text, or null; no reference is added.
  static KelString* FindInPool(const char* text);
  static void RemoveFromPool(KelString* string);
  // Frees the records on the string free list.
  static void ClearTemporaryPool();
  static int FreeCount();

  static QvStringC saConstant[kConstantCount];
  static KelString** spPool;
  static int spPoolSize;
  static KelString* spFirstFree;
};
