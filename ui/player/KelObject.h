// Script objects (KelObject, tag 19, and the classes built on it), prototypes (KelPrototype, tag
// 20) with their link to the super class's constructor, and functions implemented by the player
// (KelNativeFunction, tag 9).
#pragma once

#include "ui/player/KelValue.h"

class KelObject : public KelValueWithHash {
 public:
  static constexpr int kBuckets = 8;
  explicit KelObject(int tag = kKelTypeObject, int buckets = kBuckets);

  bool GetHasClass() const override { return m_hasClass; }
  void SetHasClass(bool hasClass) override { m_hasClass = hasClass; }
  // "registerClass" (exact case) gives the shared registerClass function; every other name null.
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;

  // The interfaces are an array value kept as the member "__INTERFACEs__".
  void SetImplementedObjects(KelValue* interfaces, int count);
  KelValue* GetImplementedObjects(int* count) const;
  // True when the type is on the object's __proto__ chain or among its first `count` interfaces.
  bool DoesImplementObject(const KelValue* type) const;

  bool getInMainInst() const { return (m_objectWord & kInMainInstBit) != 0; }
  void setInMainInst(bool on) {
    m_objectWord = on ? (m_objectWord | kInMainInstBit) : (m_objectWord & ~kInMainInstBit);
  }
  int GetInterfaceCount() const { return int(m_objectWord >> 24); }

 private:
  static constexpr uint32_t kInMainInstBit = 1u << 22;
  uint32_t m_objectWord;
  bool m_hasClass;
};

class KelPrototype : public KelValueWithHash {
 public:
  static constexpr int kBuckets = 8;
  KelPrototype();
  ~KelPrototype() override;

  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  void RegisterReferences() override;
  void DestroyGCPointers() override;

  KelValue* GetSuperConstructor() const { return m_superConstructor; }
  void SetSuperConstructor(KelValue* value);

 private:
  KelValue* m_superConstructor;
};

// A native routine: this value and the argument count (the arguments are on the interpreter's
// value stack); gives the result.
typedef KelValue* (*KelNativeRoutine)(KelValue* self, int argumentCount);

class KelNativeFunction : public KelObject {
 public:
  explicit KelNativeFunction(KelNativeRoutine routine);
  KelNativeRoutine GetRoutine() const { return m_routine; }
  // A built-in method value kept in `slot`: made on first use with GC root count 1 and one
  // reference held by the slot; null when it cannot be made.
  static KelNativeFunction* Method(KelNativeFunction*& slot, KelNativeRoutine routine);
  // Lets the slot's value go and clears the slot.
  static void DropMethod(KelNativeFunction*& slot);

 private:
  KelNativeRoutine m_routine;
};

// The built-in objects whose members are their own classes' business.
// PENDING(KelMathObj): the Math members.
class KelMathObj : public KelObject {
 public:
  KelMathObj() : KelObject(kKelTypeMath) {}
};
// PENDING(KelKey): the Key members.
class KelKey : public KelObject {
 public:
  KelKey() : KelObject(kKelTypeKey) {}
};
// PENDING(KelMouse): the Mouse members.
class KelMouse : public KelObject {
 public:
  KelMouse() : KelObject(kKelTypeMouse) {}
};
// PENDING(KelStage): the Stage members.
class KelStage : public KelObject {
 public:
  KelStage() : KelObject(kKelTypeStage) {}
};

// A date (tag 21): the constructor's arguments are taken but no fields are kept.
class KelDate : public KelObject {
 public:
  KelDate() : KelObject(kKelTypeDate) {}
};

// A script object of class MovieClip (tag 22), not a clip on a display list.
class KelMovieClip : public KelObject {
 public:
  KelMovieClip() : KelObject(kKelTypeMovieClip) {}
};

// An error (tag 32): its message and name, and the toString method.
class KelError : public KelObject {
 public:
  // Without a message both texts are "Error".
  explicit KelError(const char* message = nullptr);
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  const QvStringC& GetMessage() const { return m_message; }
  static void CleanNativeFunctions();

 private:
  QvStringC m_message;
  QvStringC m_name;
};

// A string object (tag 33): wraps a string value, whose members it answers first.
class KelStringObject : public KelObject {
 public:
  KelStringObject() : KelObject(kKelTypeStringObject), m_string(nullptr) {}
  ~KelStringObject() override;
  void setString(KelValue* string);
  KelValue* GetString() const { return m_string; }
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;

 private:
  KelValue* m_string;
};

// A colour object (tag 18) for a clip or text field: its target, or null.
// PENDING(KelScriptColour): getRGB, setRGB, getTransform and setTransform on the target.
class KelScriptColour : public KelObject {
 public:
  explicit KelScriptColour(KelValue* target);
  void RegisterReferences() override;
  void DestroyGCPointers() override;
  KelValue* GetTarget() const { return m_target; }

 private:
  KelValue* m_target;
};

// A text format object (tag 28).
// PENDING(KelTextFormat): the format record made from the constructor's 13 arguments, and its
// members.
class KelTextFormat : public KelObject {
 public:
  KelTextFormat() : KelObject(kKelTypeTextFormat) {}
};

// An XML document (tag 25).
// PENDING(KelXml): parsing the source text into nodes, and the document members.
class KelXml : public KelObject {
 public:
  KelXml() : KelObject(kKelTypeXml) {}
};
