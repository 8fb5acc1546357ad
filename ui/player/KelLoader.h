// The movie loader: the shared movie files the player knows, their loads through the host, the
// resolution of each image when the host hands it over, the wait for imported movies and textures,
// and the notice to the linker that a file can be attached.
//
// A file goes 1 (requested) -> 2 (the host is loading it) -> 4 (image resolved) -> 3 (imports
// ready, linked) -> 5 (textures ready, the linker told). A file whose image or constant file is bad
// fails its load with a message: its host data is given back and it leaves the list.
#pragma once

#include <cstdint>

#include "ui/player/KelTargetManagers.h"
#include "ui/player/QvStringC.h"

class KelCharacterAnimation;

// The reference count that starts every shared object.
struct KelSharedPtrRefCount {
  int32_t count = 0;
};

void KelLoaderMutexLock();
void KelLoaderMutexUnlock();

// An intrusive shared pointer to an object whose first field is a KelSharedPtrRefCount.
template <class T>
class KelSharedPtr {
 public:
  KelSharedPtr() = default;
  KelSharedPtr(T* object) : m_object(object) { IncRef(); }  // NOLINT: a pointer converts
  KelSharedPtr(const KelSharedPtr& other) : m_object(other.m_object) { IncRef(); }
  ~KelSharedPtr() { Dispose(); }
  KelSharedPtr& operator=(const KelSharedPtr& other) { return Assign(other.m_object); }
  KelSharedPtr& operator=(T* object) { return Assign(object); }
  void Reset() { Assign(nullptr); }
  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  bool operator==(const KelSharedPtr& other) const { return m_object == other.m_object; }

 private:
  KelSharedPtr& Assign(T* object) {
    if (object == m_object) return *this;
    T* old = m_object;
    m_object = object;
    IncRef();
    if (old) {
      KelSharedPtr<T> drop;
      drop.m_object = old;
    }
    return *this;
  }
  void IncRef() {
    if (m_object) ++m_object->m_refCount.count;
  }
  void Dispose() {
    if (!m_object) return;
    KelLoaderMutexLock();
    T* object = m_object;
    m_object = nullptr;
    const bool last = --object->m_refCount.count == 0;
    KelLoaderMutexUnlock();
    if (last) delete object;
  }

  T* m_object = nullptr;
};

class KelFile : public KelNonGCObject {
 public:
  enum State : int32_t {
    kFailed = 0,  // a load that failed: dropped from the loader's list
    kRequested = 1,
    kLoading = 2,
    kLinked = 3,
    kResolved = 4,
    kReady = 5,
    kHeldByZombies = 6,
    kUnloadMarker = 7,
  };

  explicit KelFile(const QvStringC& name);
  ~KelFile();

  void setState(int32_t state) {
    m_prevState = m_state;
    m_state = state;
  }
  int32_t GetState() const { return m_state; }
  int32_t GetPrevState() const { return m_prevState; }
  const QvStringC& GetName() const { return m_name; }
  uint8_t* GetKelData() const { return m_image; }
  KelCharacterAnimation* GetMainCharacter() const { return m_main; }
  void* GetUserData() const { return m_userData; }
  void setDataPointers(uint8_t* image, KelCharacterAnimation* main, void* userData) {
    m_image = image;
    m_main = main;
    m_userData = userData;
  }

  // The character exported under exactly `name`, or null.
  struct KelCharacter* FindExport(const char* name) const;
  // True when one of this file's imports names `other`.
  bool isFileImported(const KelSharedPtr<KelFile>& other) const;

  KelSharedPtrRefCount m_refCount;

 private:
  QvStringC m_name;
  int32_t m_state = kRequested;
  int32_t m_prevState = kRequested;
  uint8_t* m_image = nullptr;
  KelCharacterAnimation* m_main = nullptr;
  void* m_userData = nullptr;
};

namespace Ordwise::SingleList {

// A singly linked list with its nodes from the non-collected pool.
template <class T>
class SingleList {
  struct Node : KelNonGCObject {
    T value;
    Node* next;
  };

 public:
  class iterator {
   public:
    explicit iterator(Node* node = nullptr) : m_node(node) {}
    T& operator*() const { return m_node->value; }
    iterator& operator++() {
      m_node = m_node->next;
      return *this;
    }
    bool operator==(const iterator& other) const { return m_node == other.m_node; }
    Node* node() const { return m_node; }

   private:
    Node* m_node;
  };

  SingleList() = default;
  SingleList(const SingleList&) = delete;
  SingleList& operator=(const SingleList&) = delete;
  ~SingleList() { Clear(); }

  bool PushFront(const T& value) {
    Node* node = new Node{{}, value, m_head};
    if (!node) return false;
    m_head = node;
    return true;
  }
  void PopFront() {
    if (Node* node = m_head) {
      m_head = node->next;
      delete node;
    }
  }
  void Erase(iterator at) {
    if (at.node() == m_head) return PopFront();
    for (Node* n = m_head; n; n = n->next) {
      if (n->next == at.node()) return EraseAfter(iterator(n));
    }
  }
  void EraseAfter(iterator at) {
    Node* node = at.node() ? at.node()->next : nullptr;
    if (!node) return;
    at.node()->next = node->next;
    delete node;
  }
  void Clear() {
    while (m_head) PopFront();
  }
  bool Empty() const { return m_head == nullptr; }
  iterator Begin() const { return iterator(m_head); }
  iterator End() const { return iterator(); }

 private:
  Node* m_head = nullptr;
};

}  // namespace Ordwise::SingleList

// 1 when both names are set, have one length and match with letters folded to upper case and '\'
// read as '/'; else 0.
int FileNameCompare(const char* a, const char* b);

class KelLoader : public KelNonGCObject {
 public:
  KelLoader() = default;
  ~KelLoader();

  KelSharedPtr<KelFile> Load(const QvStringC& name);
  KelSharedPtr<KelFile> IsLoaded(const QvStringC& name) const;
  KelFile* findFile(const QvStringC& name) const;
  bool AllImportsAvailable(const KelSharedPtr<KelFile>& file) const;
  void Update();
  // The host's blocks for a file: the image and the constant file with their sizes. A null image
  // does nothing; a bad image or constant file fails the load (message, host data given back).
  void CompleteLoad(const KelSharedPtr<KelFile>& file, void* image, uint32_t imageSize,
                    void* constFile, uint32_t constSize, void* userData);
  // The host could not load the file: it leaves the list on the next update and never attaches.
  void FailLoad(const KelSharedPtr<KelFile>& file);
  // Gives back the host data of a file still loading or linking; for a resolved or ready file,
  // cancels its imports that no linked file uses. An import chain that comes back to a file on it
  // (a movie that imports itself, or two that import each other) stops there, and chains deeper
  // than kMaxImportDepth are not followed further.
  void CancelPreloadedAnimation(const QvStringC& name);
  static constexpr int kMaxImportDepth = 32;
  void Invalidate(KelFile* file);
  // Copies a reference to each listed file into out, at most capacity; gives the number copied.
  int GetFileVector(KelSharedPtr<KelFile>* out, int capacity) const;

  static void notify(const KelSharedPtr<KelFile>& file);

 private:
  struct CancelChain;
  void cancelPreloaded(const QvStringC& name, const CancelChain* chain, int depth);

  Ordwise::SingleList::SingleList<KelFile*> m_files;
};

// Tells the current target's linker that a file is ready.
void GlobalNotificationFunction(const KelSharedPtr<KelFile>& file);
// The host's completion of a movie load: forwards to the current target's loader.
void KelCompleteAnimationAsyncLoad(const KelSharedPtr<KelFile>& file, void* image,
                                   uint32_t imageSize, void* constFile, uint32_t constSize,
                                   void* userData);
// The host's report that it cannot load a file it was asked for.
void KelFailAnimationAsyncLoad(const KelSharedPtr<KelFile>& file);
