// Character instances: the per-instance state of the character (definition) a clip instance shows.
// Shapes, static and dynamic text, morphs, levels (no character), sprites with their own display
// list and timeline position, and the movie instance the linker puts into a clip or level.
#pragma once

#include <cstdint>

#include "ui/player/KelCXForm.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelTargetManagers.h"
#include "ui/player/QvStringC.h"

class KelCIH;
class KelMovie;
class KelNativeHash;
struct KelCharacter;

// The character type of an instance without a character (a level).
constexpr int kKelLevelType = 15;

// Clip events.
enum : uint32_t {
  kKelEventLoad = 0x1,
  kKelEventEnterFrame = 0x2,
  kKelEventUnload = 0x4,
  kKelEventInitialize = 0x200,
  kKelEventRollOver = 0x2000,
  kKelEventRollOut = 0x4000,
  kKelEventKeyPress = 0x20000,
  kKelEventConstruct = 0x40000,
  kKelEventsNotInit = 0xBFDFF,
  kKelEventsInput = 0xBFCF8,
};

// Sprite flags (the low 8 bits of the sprite word): playing, the first tick still to come, a
// 3-bit roll-over counter and (0x30) the custom-control state. A new sprite plays and waits for
// its first tick.
enum : uint32_t {
  kKelSpritePlaying = 0x40,
  kKelSpriteFirstTick = 0x80,
  kKelSpriteRollOverMask = 0x0E,
  kKelSpriteCreatedFlags = 0xC0,
};

class KelCharacterInst : public KelNonGCObject {
 public:
  static KelCharacterInst* CreateCharacterInst(KelCharacter* character);
  explicit KelCharacterInst(KelCharacter* character);
  virtual ~KelCharacterInst();
  virtual void PreDestroy() {}
  virtual bool IsSpriteBase() const { return false; }
  virtual bool IsAnimation() const { return false; }

  KelCharacter* GetCharacter() const { return m_character; }
  void SetCharacter(KelCharacter* character);
  int GetCharacterType() const { return m_type; }
  KelNativeHash* GetNativeHash() const { return m_members; }
  void SetNativeHash(KelNativeHash* members) { m_members = members; }
  // What the renderer draws the instance with; every instance has one.
  KelRenderItem* GetRenderItem() const { return m_item; }
  void SetClipDepth(int depth) { m_item->SetClipDepth(depth); }
  int GetClipDepth() const { return m_item->GetClipDepth(); }
  // The other instance's transform, colour, clip depth, visibility, depth, ratio and
  // created-by-script mark.
  void CopyRenderDataFrom(const KelCharacterInst* other);
  // Puts `item` in place of the render item (which is deleted); the instance becomes of kind
  // `type` (a custom control's item replaces a sprite's).
  void ReplaceRenderItem(KelRenderItem* item, int type) {
    KelRenderItem::ReleaseReference(m_item);
    m_item = item;
    m_type = type;
  }
  void MoveRenderDataFrom(KelCharacterInst* other);

 protected:
  KelCharacter* m_character;
  int m_type;
  KelNativeHash* m_members = nullptr;
  KelRenderItem* m_item;
};

class KelCharacterSpriteInstBase : public KelCharacterInst {
 public:
  KelCharacterSpriteInstBase(KelCharacter* character, KelCIH* owner);
  ~KelCharacterSpriteInstBase() override;
  void PreDestroy() override { m_displayList.PreDestroy(); }
  bool IsSpriteBase() const override { return true; }

  KelMovie* GetTimeline() const;
  int GetCurrentFrame() const { return m_currentFrame; }
  void SetCurrentFrame(int frame) { m_currentFrame = frame; }
  uint32_t GetSpriteFlags() const { return m_spriteWord & 0xFF; }
  void SetSpriteFlags(uint32_t flags) { m_spriteWord = (m_spriteWord & ~0xFFu) | (flags & 0xFF); }
  uint32_t GetClipActionMask() const { return m_spriteWord >> 8; }
  void SetClipAction(uint32_t mask) { m_spriteWord |= (mask << 8); }
  void RemoveClipAction(uint32_t mask) { m_spriteWord &= ~(mask << 8); }
  uint32_t GetClipEventSet() const { return m_clipEvents; }
  KelCharacterAnimation* GetClipEventMovie() const { return m_clipEventMovie; }
  void SetClipEventSet(KelCharacterAnimation* movie, uint32_t set) {
    m_clipEventMovie = movie;
    m_clipEvents = set;
  }
  KelDisplayList& GetDisplayList() { return m_displayList; }
  int GetFrameStamp() const { return m_frameStamp; }
  void SetFrameStamp(int stamp) { m_frameStamp = stamp; }
  // The stage tick in which the timeline last advanced (-1: never).
  int64_t GetAdvancedStep() const { return m_advancedStep; }
  void SetAdvancedStep(uint32_t step) { m_advancedStep = step; }

  // Shows a frame: one frame forward by running its controls, any other jump by merging the
  // placements replayed up to the target frame. Queues the frame's actions.
  void GotoFrame(KelCIH* owner, int frame);

 private:
  int m_currentFrame = -1;
  uint32_t m_spriteWord = kKelSpriteCreatedFlags;
  KelCharacterAnimation* m_clipEventMovie = nullptr;
  uint32_t m_clipEvents = 0;
  KelDisplayList m_displayList;
  int m_frameStamp = 0;
  int64_t m_advancedStep = -1;
};

class KelCharacterSpriteInst : public KelCharacterSpriteInstBase {
 public:
  using KelCharacterSpriteInstBase::KelCharacterSpriteInstBase;
};

// A movie put into a clip or level by the linker: it keeps the movie file alive.
class KelCharacterAnimationInst : public KelCharacterSpriteInstBase {
 public:
  KelCharacterAnimationInst(KelCharacter* mainCharacter, const KelSharedPtr<KelFile>& file,
                            KelCIH* owner);
  ~KelCharacterAnimationInst() override;
  bool IsAnimation() const override { return true; }
  int GetSwfVersion() const;
  KelFile* GetFile() const { return m_file.Get(); }
  int32_t m_timeRemainder = 0;

 private:
  KelSharedPtr<KelFile> m_file;
};

class KelCharacterTextInst : public KelCharacterInst {
 public:
  using KelCharacterInst::KelCharacterInst;
  // Binds the field to its variable: shows the variable's text, or creates the variable.
  void SetText(KelCIH* owner);
  // Shows the variable's current text; true when the text changed.
  bool UpdateText(KelCIH* owner);
  const QvStringC& GetText() const { return GetTextItem()->m_text; }
  // The field's state (text, variable name, alignment, state flags) lives in its render item.
  KelRenderItemDynamicText* GetTextItem() const {
    return static_cast<KelRenderItemDynamicText*>(m_item);
  }
  // What the host's layout measured: the scroll range, the text's size and its length.
  void SetMaxScroll(uint32_t value) { m_maxScroll = value; }
  uint32_t GetMaxScroll() const { return m_maxScroll; }
  void SetTextWidth(float value) { m_textWidth = value; }
  float GetTextWidth() const { return m_textWidth; }
  void SetTextHeight(float value) { m_textHeight = value; }
  float GetTextHeight() const { return m_textHeight; }
  void SetLength(float value) { m_length = value; }
  float GetLength() const { return m_length; }

 private:
  uint32_t m_maxScroll = 1;
  float m_textWidth = 0.0f;
  float m_textHeight = 0.0f;
  float m_length = 0.0f;
};

class KelCharacterMorphInst : public KelCharacterInst {
 public:
  using KelCharacterInst::KelCharacterInst;
};
