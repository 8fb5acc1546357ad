/*
 * Gives a fixed list of texts static string records, and interns other texts in a hash table whose
 * buckets are chained through the strings themselves. The table holds one reference on each
 * interned string, while the string's GC root count tells how often it was interned. Initialize
 * must come before interning, since lookups return null without a table; Teardown releases the
 * strings and detaches the constants.
 */
#include "ui/player/StringPool.h"

#include <cstring>
#include <new>

#include "ui/player/KelString.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {
// The position of a text is its code, so the order must match StringCode: "array" at position 31
// is kArray. A text missing at the end would leave a null pointer for strlen in Initialize.
constexpr const char* kConstantTexts[StringPool::kConstantCount] = {
    "__proto__",
    "_alpha",
    "_currentframe",
    "_down",
    "_droptarget",
    "_focusrect",
    "_framesloaded",
    "_global",
    "_height",
    "_highquality",
    "_left",
    "_name",
    "_quality",
    "_right",
    "_rotation",
    "_soundbuftime",
    "_target",
    "_totalframes",
    "_type",
    "_up",
    "_url",
    "_visible",
    "_width",
    "_x",
    "_xmouse",
    "_xscale",
    "_y",
    "_ymouse",
    "_yscale",
    "aa",
    "ab",
    "array",
    "ba",
    "bb",
    "boolean",
    "center",
    "color",
    "controller",
    "date",
    "error",
    "false",
    "function",
    "ga",
    "gb",
    "getRGB",
    "getTransform",
    "left",
    "loadvars",
    "movieclip",
    "none",
    "null",
    "number",
    "object",
    "onData",
    "onDragOut",
    "onDragOver",
    "onEnterFrame",
    "onKeyDown",
    "onKeyUp",
    "onLoad",
    "onMouseDown",
    "onMouseMove",
    "onMouseUp",
    "onMouseWheel",
    "onPress",
    "onRelease",
    "onReleaseOutside",
    "onRollOut",
    "onRollOver",
    "onUnload",
    "prototype",
    "ra",
    "rb",
    "right",
    "setRGB",
    "setTransform",
    "sound",
    "string",
    "super",
    "textformat",
    "this",
    "true",
    "undefined",
    "xMax",
    "xMin",
    "XML",
    "yMax",
    "yMin",
};

QvStringC::StaticStringHelperT s_constantRecords[StringPool::kConstantCount];
}  // namespace

QvStringC StringPool::saConstant[kConstantCount];
KelString** StringPool::spPool = nullptr;
int StringPool::spPoolSize = 0;
KelString* StringPool::spFirstFree = nullptr;

const char* StringPool::GetConstantText(int code) {
  return code >= 0 && code < kConstantCount ? kConstantTexts[code] : "";
}

// A code out of range gives the constant "undefined", where GetConstantText gives an empty text.
const QvStringC* StringPool::GetString(int code) {
  return code >= 0 && code < kConstantCount ? &saConstant[code] : &saConstant[kUndefined];
}

void StringPool::Initialize(int size) {
  for (int i = 0; i < kConstantCount; ++i) {
    // A constant already on its record is skipped, so a second call does not reset the count of a
    // record that copies may share.
    if (saConstant[i].GetData() != &s_constantRecords[i].header) {
      QvStringC::StaticStringHelperT& record = s_constantRecords[i];
      const size_t length = std::strlen(kConstantTexts[i]);
      std::memcpy(record.text, kConstantTexts[i], length + 1);
      record.header.m_refCount = 1;
      record.header.m_length = uint16_t(length);
      record.header.m_capacity = 1;
      record.header.m_hash = 0;
      saConstant[i].Clear();
      saConstant[i] = record;
    }
  }
  // The constants are ready even when no table is made. An existing table keeps its size and
  // strings.
  if (spPool || size <= 0 || !gpNonGCPoolManager) return;
  void* memory = gpNonGCPoolManager->Allocate(uint32_t(size) * sizeof(KelString*));
  if (!memory) return;
  spPool = static_cast<KelString**>(memory);
  std::memset(spPool, 0, uint32_t(size) * sizeof(KelString*));
  spPoolSize = size;
}

void StringPool::Teardown() {
  if (spPool) {
    for (int i = 0; i < spPoolSize; ++i) {
      KelString* string = spPool[i];
      spPool[i] = nullptr;
      bool any = false;
      // The link is read and cleared before Release, because destroyed records are chained through
      // the same link on the free list. One Release is enough whatever the root count, as
      // GetFromPool calls AddRef only on insertion.
      while (string) {
        KelString* next = string->GetNext();
        string->SetNext(nullptr);
        string->setGCRoot(0);
        string->Release();
        string = next;
        any = true;
      }
      if (any && gpValuesToRelease) gpValuesToRelease->ReleaseValues();
    }
    if (gpNonGCPoolManager) {
      // The byte count must equal the one given to Allocate, so spPoolSize is cleared only
      // afterwards.
      gpNonGCPoolManager->Deallocate(spPool, uint32_t(spPoolSize) * sizeof(KelString*));
    }
  }
  spPool = nullptr;
  spPoolSize = 0;
  for (int i = 0; i < kConstantCount; ++i) {
    // Back to the shared empty record, without touching the static record's count.
    new (&saConstant[i]) QvStringC();
  }
}

KelString* StringPool::FindInPool(const char* text) {
  if (!text) text = "";
  if (!spPool) return nullptr;
  const uint16_t hash = QvStringC::CalculateHashValue(text);
  for (KelString* string = spPool[hash % spPoolSize]; string; string = string->GetNext()) {
    const QvStringC& own = string->GetInternalString();
    // Different texts can share a bucket or even a 16-bit hash, so the text comparison decides.
    if (own.GetHashValue() == hash && own.Equal(text)) return string;
  }
  return nullptr;
}

KelString* StringPool::GetFromPool(const char* text) {
  if (!text) text = "";
  if (!spPool) return nullptr;
  if (KelString* string = FindInPool(text)) {
    string->incGCRoot();
    return string;
  }
  const uint16_t hash = QvStringC::CalculateHashValue(text);
  // With 256 buckets, a hash of 1000 selects bucket 232.
  KelString*& bucket = spPool[hash % spPoolSize];
  KelString* string = KelString::Create(text);
  if (!string) return nullptr;
  string->GetInternalString().CalculateHashValue();
  string->SetNext(bucket);
  bucket = string;
  string->AddRef();
  string->setGCRoot(1);
  return string;
}

void StringPool::RemoveFromPool(KelString* string) {
  if (!string || !spPool) return;
  const uint32_t count = string->getGCRoot();
  // A count at the maximum is no longer lowered here, so the string stays interned until Teardown.
  if (count >= KelValue::kMaxGCRoot) return;
  if (count > 1) {
    string->decGCRoot();
    return;
  }
  string->setGCRoot(0);
  // The bucket is found from the string's own hash, so an interned text must not change.
  KelString*& bucket = spPool[string->GetInternalString().GetHashValue() % spPoolSize];
  for (KelString** link = &bucket; *link; link = &(*link)->m_next) {
    if (*link == string) {
      *link = string->GetNext();
      string->SetNext(nullptr);
      break;
    }
  }
  string->Release();
}

void StringPool::ClearTemporaryPool() {
  // The head moves on before the delete, while the record's link can still be read.
  while (KelString* record = spFirstFree) {
    spFirstFree = record->GetNext();
    record->DestroyGCPointers();
    delete record;
  }
}

int StringPool::FreeCount() {
  int n = 0;
  for (KelString* record = spFirstFree; record; record = record->GetNext()) ++n;
  return n;
}
