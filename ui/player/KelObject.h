// Script objects (KelObject, tag 19, and the classes built on it), prototypes (KelPrototype, tag
// 20) with their link to the super class's constructor, and functions implemented by the player
// (KelNativeFunction, tag 9).
#pragma once

#include "ui/player/KelValue.h"
#include "ui/player/TextFormat.h"

template <class T>
class KelValueSet;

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

// The built-in objects whose members are their own classes' business. Each method value is made on
// the first lookup of its name, kept in a class slot for the player's life and let go by the
// class's CleanNativeFunctions at shutdown.

// Math (tag 15): methods only, computed in single precision.
class KelMathObj : public KelObject {
 public:
  KelMathObj() : KelObject(kKelTypeMath) {}
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  static void CleanNativeFunctions();
  // The member id of a name (exact case, 1 sin .. 18 tan), 0 for any other name.
  static int MathMembersIndex(const QvStringC& name);
  // random's result for a generator output: u / 2^32 in single precision (1.0 for the top 128).
  static float RandomFromWord(uint32_t u);
};

// Key (tag 16): key-code constants and the methods that read the current input event.
class KelKey : public KelObject {
 public:
  KelKey() : KelObject(kKelTypeKey) {}
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  static void CleanNativeFunctions();
  // The member id of a name (exact case: constants 1..18, methods 100..107), 0 for none.
  static int KeyMembersIndex(const QvStringC& name);
  // The key code of an event's key field: 32..126 upper-cased, button action codes 0..19
  // through BUTTONACTIONCODE_TO_KEYCODE, anything else unchanged.
  static int MapKey(int key);
  // The key listener set's addListener and removeListener on `set`, with the script's argument
  // count and argument 0.
  static KelValue* AddListener(KelValueSet<KelValue*>* set, int count, KelValue* listener);
  static KelValue* RemoveListener(KelValueSet<KelValue*>* set, int count, KelValue* listener);
};

// Mouse (tag 23): addListener and removeListener on the mouse listener set.
class KelMouse : public KelObject {
 public:
  KelMouse() : KelObject(kKelTypeMouse) {}
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  static void CleanNativeFunctions();
};

// The input event current while no event is handled: both words 0.
struct KelInput;
extern const KelInput gNullInput;

// The console's button action codes 0..19 as key codes (-1: no key).
extern const int BUTTONACTIONCODE_TO_KEYCODE[20];

// A stick's position as the input side leaves it: x and y axes, then two words it keeps.
struct KelAStickRecord {
  float fXAxisValue = 0.0f;
  float fYAxisValue = 0.0f;
  float reserved[2] = {0.0f, 0.0f};
};
// One left and one right stick record per controller field 0..9.
constexpr int kKelStickControllers = 10;
extern KelAStickRecord sgAStickLeft[kKelStickControllers];
extern KelAStickRecord sgAStickRight[kKelStickControllers];

// Stage (tag 31): the stage size from the host.
class KelStage : public KelObject {
 public:
  KelStage() : KelObject(kKelTypeStage) {}
  // align and scaleMode undefined, height and width the host's numbers (0 when the host gives
  // none); nothing else, addListener and removeListener included.
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  static void CleanNativeFunctions();
  // The member id of a name (exact case: 1 align .. 4 scaleMode, 100 addListener,
  // 101 removeListener), 0 for none.
  static int StageMembersIndex(const QvStringC& name);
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

// A colour object (tag 18): reads and changes the colour transform of its target, a movie clip or
// a dynamic text field (one reference held), or of nothing.
class KelScriptColour : public KelObject {
 public:
  // `target` becomes the target when it is a display object showing a clip (kinds 5 and 16) or
  // a dynamic text field (kind 2).
  explicit KelScriptColour(KelValue* target);
  // setRGB, getRGB, getTransform and setTransform, matched without regard to case.
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  void RegisterReferences() override;
  void DestroyGCPointers() override;
  KelValue* GetTarget() const { return m_target; }
  static void CleanNativeFunctions();

 private:
  KelValue* m_target;
};

// A text format object (tag 28): a text-format record with the members of
// TextFormatMembersIndex.
class KelTextFormat : public KelObject {
 public:
  // A format that specifies nothing.
  KelTextFormat() : KelObject(kKelTypeTextFormat), m_format(nullptr) {}
  explicit KelTextFormat(const TextFormat& format)
      : KelObject(kKelTypeTextFormat), m_format(format) {}
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  TextFormat& GetTextFormat() { return m_format; }
  const TextFormat& GetTextFormat() const { return m_format; }
  // The member id of a name (exact case: 1 align .. 16 url), 0 for none.
  static int TextFormatMembersIndex(const QvStringC& name);

 private:
  TextFormat m_format;
};

// Script wrappers over the host's XML (IKelXml.h). Node and attribute wrappers borrow nodes of a
// host document; each keeps a reference to the wrapper of that document, so that the document
// (which the document wrapper owns and destroys with itself) outlives them.
class IKelXmlNode;
class IKelXml;

// A node (tag 24) over a host node (not owned).
class KelXmlNode : public KelObject {
 public:
  // `document`: the wrapper owning the node's host document (one reference held), or null.
  KelXmlNode(int tag, IKelXmlNode* node, KelValue* document);
  ~KelXmlNode() override;
  // The node members (exact case) of XmlMemberIndex; null for others and without a context.
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  // Takes every write: a string written to "nodeName" or "nodeValue" (any case) on a node goes to
  // the host node; everything else is dropped.
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  void PreDestroy() override { m_node = nullptr; }
  void RegisterReferences() override;
  void DestroyGCPointers() override;
  IKelXmlNode* GetNode() const { return m_node; }
  // The wrapper whose host document this node belongs to (itself for a document).
  KelValue* GetDocumentWrapper() { return m_document ? m_document : this; }
  static void CleanNativeFunctions();
  // The member id of a name (exact case: nodes 1..16, documents 100..112), 0 for none.
  static int XmlMemberIndex(const QvStringC& name);

 protected:
  IKelXmlNode* m_node;
  KelValue* m_document;
};

// An XML document (tag 25): owns its host document, made by the installed implementation.
class KelXml : public KelXmlNode {
 public:
  // Parsed from the source's text when the source is a string; an empty document otherwise. No
  // implementation installed, or none made: no host document.
  explicit KelXml(KelValue* source);
  ~KelXml() override;
  // First the node members (answering as a node), then the document's own.
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  void PreDestroy() override;
  IKelXml* GetDocument() const;
  static void CleanNativeFunctions();
};

// A node's attributes (tag 26): its member table holds them as they were when it was made.
class KelXmlAttributes : public KelObject {
 public:
  KelXmlAttributes(int tag, IKelXmlNode* node, KelValue* document);
  ~KelXmlAttributes() override;
  // Takes every write: a string goes to the host node's setAttribute, the table stays as it is.
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  void PreDestroy() override { m_node = nullptr; }
  void RegisterReferences() override;
  void DestroyGCPointers() override;
  IKelXmlNode* GetNode() const { return m_node; }

 private:
  IKelXmlNode* m_node;
  KelValue* m_document;
};
