// A clip instance: the script-visible value of everything a display list shows (tag 12). It owns
// one character instance (the per-instance state of its character), sits in its parent's display
// list through its own links, and answers script members through its character instance's member
// table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/player/KelValue.h"

class KelCharacterInst;
struct KelInput;
struct KelActionImage;
class KelCharacterSpriteInstBase;
class KelCharacterAnimationInst;
class KelCharacterTextInst;
struct KelCharacter;

struct KelMatrix;

// A rectangle {left, top, right, bottom}.
struct KelRect {
  float left, top, right, bottom;
};

// The built-in characters script-made instances are made from, each made on first use and kept
// until Shutdown. Both lend the library of level 0's current movie and are null before a movie
// is on level 0.
struct KelCharacterHelper {
  static void Initialize();
  static void Shutdown();
  // A text field's character (createTextField): bounds (-2, -2) to (2, 2), size 12, the first
  // font of the movie's character table (-1: none).
  static KelCharacter* GetKelTextCharacter();
  // An empty sprite (no frames), for createEmptyMovieClip.
  static KelCharacter* GetKelMovieCharacter();
};

class KelRenderItem;

class KelCIH : public KelValueGC {
 public:
  // The transform codes of GetProceduralProperty and SetProceduralProperty.
  enum KelProceduralProperty : int {
    kPropertyX = 0,
    kPropertyY = 1,
    kPropertyXScale = 2,
    kPropertyYScale = 3,
    kPropertyWidth = 4,
    kPropertyHeight = 5,
    kPropertyRotation = 6,
    kPropertyAlpha = 7,
    kPropertyRedOffset = 8,
    kPropertyGreenOffset = 9,
    kPropertyBlueOffset = 10,
    kPropertyVisible = 11,
  };

  // States: 0 normal; 1 a zombie (a removed loaded movie that script still holds, on the zombie
  // vector); 2 such a movie cleared for want of room on the zombie vector; 3 leaving or waiting
  // for a movie.
  enum State : int { kNormal = 0, kReferenced = 1, kCleared = 2, kWaiting = 3 };

  // A new instance for the character (null: an empty level) under `parent`.
  KelCIH(KelCharacter* character, KelCIH* parent);
  ~KelCIH() override;
  // The empty display object (KelCIHNone) only.
  bool IsNone() const { return getVtblIndex() == kKelTypeCIHNone; }

  KelNativeHash* GetNativeHashVirtual() override;
  bool ContainsNativeHashVirtual() const override { return true; }
  void PreDestroy() override;
  void DestroyGCPointers() override;
  void RegisterReferences() override;
  // The built-in properties, global functions and methods (exact case), or null; and the writes
  // of the built-in properties and event handlers (false: store it as an ordinary member).
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  // A text field's own members, offered before the instance's: the value (null: not a text
  // member to read), and whether a write was consumed.
  KelValue* TextMemberLookup(const QvStringC* name);
  bool TextMemberSet(const QvStringC* name, KelValue* value);
  // Lets the shared method values go (player shutdown).
  static void CleanNativeFunctions();
  // Transforms in script units (scales, alpha in percent, rotation in degrees); -1 for other codes.
  float GetProceduralProperty(int property) const;
  // The instance's bounds in its parent's space (all zeros when there is nothing to measure);
  // the second form grows `rect` by the bounds under `given` (applied after the position).
  void GetBoundingRect(KelRect* rect) const;
  void GetBoundingRect(const KelMatrix& given, KelRect* rect) const;
  void SetProceduralProperty(int property, float value, bool scriptChanged);

  // The script functions and other holders that keep this loaded movie alive; when the count
  // drops to 0 the zombies nothing holds are let go.
  int GetZombieCount() const { return m_zombieCount; }
  // The loaded movie whose zombie count a script function defined for `target` holds: the movie
  // the clip belongs to (the nearest ancestor showing a movie, or itself), or level 0's movie when
  // the target is no clip; null when there is none.
  static KelCIH* RootAnimationOf(KelValue* target);
  void IncZombieCount() { ++m_zombieCount; }
  void DecZombieCount();
  int GetCIHState() const { return m_state; }
  void SetCIHState(int state) { m_state = state; }
  bool GetASChanged() const { return m_scriptChanged; }
  void SetASChanged(bool changed) { m_scriptChanged = changed; }
  int GetCreatedOnFrame() const { return m_createdOnFrame; }
  void SetCreatedOnFrame(int frame) { m_createdOnFrame = frame; }
  bool IsInRemList() const { return m_inRemList; }
  void SetInRemList(bool in) { m_inRemList = in; }
  bool IsInserted() const { return m_inserted; }
  // Marks the instance inserted in a display list; the render tree is told when it has a
  // character instance.
  void SetIsInserted();
  // The instance (or something below it) needs its per-frame tick. Clearing, and any request on
  // a shape, a text field or a static text, clears the bit; setting with propagation also sets it
  // on each ancestor up to the first that has it already.
  void SetDirtyState(bool dirty, bool propagate);
  bool IsDirty() const { return m_dirty; }
  // Marks the instance dirty (with its ancestors) when its kind can animate.
  void MarkDirtyIfAnimates();

  KelCIH* GetDisplayListParent() const { return m_parent; }
  void SetDisplayListParent(KelCIH* parent) { m_parent = parent; }
  KelCIH* GetDisplayListNext() const { return m_next; }
  KelCIH* GetDisplayListPrevious() const { return m_previous; }
  void SetDisplayListNext(KelCIH* next) { m_next = next; }
  void SetDisplayListPrevious(KelCIH* previous) { m_previous = previous; }
  KelCIH* GetFirstChild() const;
  int GetDepth() const;
  void SetDepth(int depth);

  KelCharacterInst* GetCharacterInst() const { return m_characterInst; }
  // The instance's render item (null without a character instance).
  KelRenderItem* GetRenderItem() const;
  // Visibility and script masks as the render traversals read them.
  bool IsVisible() const;
  bool IsMask() const;
  bool HasMask() const;
  // The instance masking this one ("#!MASKMASTER!#" while the has-mask flag is set), or null.
  KelCIH* GetMask() const;
  // The instance this one masks ("#!MASKSLAVE!#" while it is a mask), or null.
  KelCIH* GetMasked() const;
  // Makes `mask` this instance's script mask, placed by the transforms of this instance's
  // ancestors.
  void SetMask(KelCIH* mask);
  // Ends the mask relations of this instance on either side (it leaves the stage).
  void DropMaskRelations();
  // Brings a text field's host string up to date.
  void EnsureStringAllocated(KelCIH* parent);
  // The name of the font a text field names: the entry of its movie's character table at the
  // field's font index when that entry is a font; "" otherwise (no index, an index outside the
  // table, or an entry of another kind) and for instances that are not text fields.
  const char* GetFieldFontName() const;
  // Installs a character instance; with destroyOld the previous one is deleted.
  void SetCharacterInst(KelCharacterInst* inst, bool destroyOld);
  KelCharacter* GetCharacter() const;
  bool IsSpriteInstBase() const;
  bool IsLevelInst() const;
  bool IsAnimationInst() const;
  bool IsDynamicTextInst() const;
  KelCharacterSpriteInstBase* GetSpriteInstBase() const;
  KelCharacterAnimationInst* GetAnimationInst() const;
  KelCharacterTextInst* GetDynamicTextInst() const;
  // The movie instance of the level this instance belongs to (or of itself), or null.
  KelCharacterAnimationInst* GetRootAnimation() const;
  KelCIH* GetRootInstance();

  const QvStringC& GetInstanceName() const { return m_name; }
  void SetInstanceName(const QvStringC& name) { m_name = name; }

  // The per-frame step of a dirty instance: a playing sprite advances one frame (its controls
  // applied, its actions queued; past the last frame it jumps to frame 0), then its EnterFrame
  // and (first tick) Load events are queued and its display list ticks. A clean instance only
  // processes its custom control. Gives the new dirty bit: an instance stays dirty while it has an
  // EnterFrame event, plays a timeline of more than one frame, or has something dirty below it.
  bool tick();
  // Classifies a sprite-based instance as a custom control once (by a "_type" member) and keeps
  // a custom control's render item and its type, target and properties texts current; true for
  // a custom control.
  static bool ProcessCustomControls(KelCIH* cih, void* unused);
  // Shows frame `frame` (0-based) of a sprite-based instance and queues its actions; nothing for
  // other kinds, a frame outside the timeline or the current frame.
  void jumpToFrame(int frame);
  bool IsPlaying() const;
  void SetIsPlaying(bool playing);
  // The instance was tied to a registered script class (cleared when the instance is cleared).
  bool GetHasClass() const override { return m_hasClass; }
  void SetHasClass(bool hasClass) override { m_hasClass = hasClass; }
  // The class constructor of this instance is running.
  bool IsInCtor() const { return m_inCtor; }
  void SetInCtor(bool inCtor) { m_inCtor = inCtor; }
  // Leaves the display list: runs the unload event, then the instance becomes removed (defined
  // flag clear).
  void Remove(bool runUnload);
  // Drops what the instance holds: its display list and member table. A loaded movie (not level
  // 0's) that script still holds becomes a zombie (state 1) on the zombie vector, its file held
  // by zombies; without room there it is cleared (state 2).
  void ClearCIH(bool destroy);
  // Ties a sprite placed from the library to the script class registered (registerClass) under
  // the name its movie exports its character as: the class prototype becomes its __proto__ and
  // the class function runs as its constructor, after its first frame unless the start-up's
  // class-order byte is set. Sprites made by script are left alone.
  void AssociateInstToClass();
  // Marks the event handlers the instance finds by name (its members, its class) in its own
  // handler mask; true when one of them is an input event.
  bool FindAndSetEvents();
  // Queues the instance's placed actions for the events (EnterFrame and matching key presses at
  // the front; Initialize, Construct and Unload run at once instead) and, with alsoMembers, the
  // handler its members or its class give for them; true when anything was queued or run.
  bool queueClipEvents(uint32_t events, const KelInput& input, int alsoMembers);
  bool queueClipEvents(uint32_t events);
  // Whether the instance was placed with actions for the events (its clip-event mask).
  bool HasClipEvent(uint32_t mask) const;
  // Placed actions or a handler member (here or up the "__proto__" chain) for the events.
  bool HasEvent(uint32_t mask);
  // Whether the member table or a table up its "__proto__" chain has a handler for the events.
  bool HasEventMember(uint32_t mask);

  // Input side. The bounds in stage coordinates (the position matrices of every ancestor).
  void GetGlobalBoundingRect(KelRect* rect) const;
  // Whether `ancestor` is among the instance's display-list ancestors.
  bool IsParent(const KelCIH* ancestor) const;
  // Drawn above `other`: the depths along both ancestor paths compared from the root down, the
  // first difference deciding; false for the same instance or a parentless one.
  bool CheckIfHigher(const KelCIH* other) const;
  // The sprite's three-bit roll-over counter (modulo 8): true when it became 1 (Add) or 0 (Sub);
  // false for instances that are not sprites.
  bool AddRollOver();
  bool SubRollOver();

 private:
  // A sprite's placed Unload actions and its "onUnload" function, both at once.
  void RunUnloadEvent();
  // Runs a placed action block for this instance now.
  void RunPlacedActionsNow(KelActionImage* image, uint32_t stream);
  // Takes the instance out of everything the stage keeps it in: the input and listener sets, the
  // players' pressed and rolled-over slots, the new-instance list and (for a loaded movie) the
  // interval timers its functions drive.
  void LeaveStage();

  KelCharacterInst* m_characterInst = nullptr;
  KelCIH* m_parent;
  KelCIH* m_next = nullptr;
  KelCIH* m_previous = nullptr;
  QvStringC m_name;
  int m_state = kNormal;
  int m_zombieCount = 0;
  int m_createdOnFrame = -1;
  bool m_scriptChanged = false;
  bool m_inRemList = false;
  bool m_inserted = false;
  bool m_hasClass = false;
  bool m_inCtor = false;
  bool m_removing = false;  // inside Remove: a script removing the instance again does nothing
  bool m_hasRotation = false;
  bool m_dirty = false;
  float m_rotation = 0.0f;  // the last rotation a script set, in degrees

 protected:
  // A display object of another tag (the empty display object).
  KelCIH(int tag, KelCharacter* character, KelCIH* parent);
};

// The empty display object (gpUndefinedCIH, instance name "EmptyCIH"): a level without a movie
// that answers undefined to every member, never ticks and is never released by references. It
// holds no values and lives from the value model's start to its end, in the player's general
// pool, outside the collector's walk.
class KelCIHNone : public KelCIH {
 public:
  KelCIHNone();
  void AddRef() override {}
  void Release() override {}
  bool IsGarbageCollected() const override { return false; }
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);
};

// Made at player start with the other shared values; deleted at the value model's end.
extern KelCIHNone* gpUndefinedCIH;
