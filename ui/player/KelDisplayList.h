// The display list of a sprite, a level or the stage: the instances it shows, in ascending depth,
// linked through the instances' own links. Timeline place and remove controls, frame jumps (the
// target frame's placements, collected in a pseudo display list, merged into the real one) and
// script clip operations change it; its tick advances the sprites it holds.
#pragma once

#include <cstdint>

#include "ui/player/KelTargetManagers.h"

class KelCIH;
class KelNativeHash;
class KelValue;
class QvStringC;
struct KelCharacter;
struct KelCXForm;
struct KelMatrix;

// The ticks of the stage's display list so far: a clip advances at most once in each.
extern uint32_t gnKelStageSteps;

// Depths from here up are left alone by frame merging (script-created clips live there).
constexpr int kKelScriptDepthBase = 16384;

class KelDisplayListState : public KelNonGCObject {
 public:
  // With a name: a removed instance of that name first. Else the first item whose depth is not
  // below depth: found when its depth equals depth; prev is the item before it.
  void findInst(int depth, const QvStringC* name, KelCIH** prev, KelCIH** found) const;
  KelCIH* findInst(int depth, const QvStringC* name) const;
  // Links cih after prev (first when prev is null) and takes a reference on it.
  void insert(KelCIH* prev, KelCIH* cih);
  KelCIH* insert(int depth, KelCharacter* character, KelCIH* parent);
  void insert(int depth, KelCIH* cih);
  void removeItem(KelCIH* cih);
  void ChangeDepth(int newDepth, KelCIH* cih);
  void swapDepths(KelCIH* a, KelCIH* b);
  // Unlinks the instance, runs its removal and parks it for release while others hold it.
  void AddToDelayReleaseList(KelCIH* cih, bool runRemove);
  void RegisterReferences(const KelValue* owner);

  KelCIH* m_first = nullptr;
  KelCIH* m_owner = nullptr;  // the instance whose list this is (null at the stage)
};

// One placement of a target frame, before a jump.
struct KelPseudoData_t {
  KelCharacter* character = nullptr;
  uint32_t matrix = 0;  // image offsets into the place control (0: none)
  uint32_t cxform = 0;
  uint32_t clipActions = 0;
  float ratio = 0.0f;
  uint32_t flags = 0;
  int32_t frameAndClipDepth = 0;  // frame placed on (high 16 bits), clip depth (low 16)
};

struct KelPseudoCIH_t : KelNonGCObject {
  uint32_t control = 0;  // the control that placed it
  KelPseudoData_t* data = nullptr;
  int32_t depth = 0;
  KelPseudoCIH_t* next = nullptr;
  KelPseudoCIH_t* previous = nullptr;
};

class KelCharacterAnimation;

class KelPseudoDisplayList {
 public:
  KelPseudoDisplayList(KelCIH* parent, KelCharacterAnimation* movie)
      : m_parent(parent), m_movie(movie) {}
  ~KelPseudoDisplayList() { ClearList(); }
  KelPseudoDisplayList(const KelPseudoDisplayList&) = delete;
  KelPseudoDisplayList& operator=(const KelPseudoDisplayList&) = delete;
  KelCIH* GetParentSprite() const { return m_parent; }
  KelCharacterAnimation* GetMovie() const { return m_movie; }
  KelPseudoCIH_t* Find(int depth) const;
  KelPseudoCIH_t* Insert(uint32_t control, int frame, int depth, KelCharacter* character);
  KelPseudoCIH_t* First() const { return m_head.next; }
  void ClearList();

 private:
  KelPseudoCIH_t m_head;
  KelCIH* m_parent;
  KelCharacterAnimation* m_movie;
};

// A colour transform and a matrix to apply, each optional.
struct KelPlacement {
  const KelCXForm* cxform = nullptr;
  const KelMatrix* matrix = nullptr;
  uint32_t clipActions = 0;                // image offset of the clip event action set (0: none)
  KelCharacterAnimation* movie = nullptr;  // the image the offsets belong to
  bool hasRatio = false;
  float ratio = 0.0f;
};

class KelDisplayList {
 public:
  explicit KelDisplayList(KelCIH* owner);
  ~KelDisplayList();
  KelDisplayList(const KelDisplayList&) = delete;
  KelDisplayList& operator=(const KelDisplayList&) = delete;

  KelDisplayListState* getState() const { return m_state; }
  KelCIH* First() const { return m_state ? m_state->m_first : nullptr; }

  KelCIH* instantiateCharacter(int depth, KelCharacter* character, const QvStringC* name,
                               KelCIH* parent, int replace, int clipDepth, int* created);
  KelCIH* placeObject(KelCIH* existing, int depth, KelCharacter* character, const QvStringC* name,
                      KelCIH* parent, int replace, int clipDepth, const KelPlacement& placement,
                      KelValue* initObject);
  // A timeline place control (image offset `control` of `movie`).
  KelCIH* placeObject(KelCharacterAnimation* movie, uint32_t control, KelCIH* parent);
  KelCIH* placeObject(const KelPseudoCIH_t* item, KelCIH* parent);
  void removeObject(KelCIH* cih);
  void removeObject(int depth);
  void removeClonedObject(KelCIH* cih);
  // Ticks the sprites and buttons of the list (at the stage only the levels whose bit is set);
  // true when any of them stays dirty.
  bool tick(uint32_t levels, bool isRoot);
  void clear(bool destroy);
  void PreDestroy();
  // Brings the list to the target frame's placements (a frame jump).
  void mergeState(KelPseudoDisplayList* pseudo, KelNativeHash* members, bool keepUnmatched);

 private:
  void AddToDisplayList(KelNativeHash* members, const KelPseudoCIH_t* q, KelCIH* parent);
  void ReplaceDisplyListItem(KelNativeHash* members, KelCIH* r, const KelPseudoCIH_t* q,
                             KelCIH* parent);
  KelDisplayListState* m_state;
};

// Joins the instance to the caches its clip events need; with runInitEvents, queues its
// initialize and construct events.
void _addToSetCaches(KelCIH* cih, bool runInitEvents);
