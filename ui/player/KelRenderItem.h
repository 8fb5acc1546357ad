// Render items: the drawable state of one character instance (its character, transform, colour
// transform, depth, clip depth, visibility and mask links, and for a text field its whole field
// state). The render traversals call their push, render and pop operations, which compose
// transforms in the rendering context and call the host's drawing callbacks.
#pragma once

#include <cstdint>

#include "ui/player/KelCXForm.h"
#include "ui/player/KelTargetManagers.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/QvStringC.h"

class KelCIH;
class KelRenderingContext;
class TextFormat;
struct KelCharacter;

// The update tick the render tree is told of changes with.
extern int gnCurrUpdateTick;
// Whether new text fields take mouse-wheel input.
extern bool bDefaultMouseWheel;

// Draws a shape character (host drawRenderingUnit); other kinds draw nothing here.
void KelCharacterRender(const KelCharacter* character, KelRenderingContext* ctx,
                        KelMaskRenderOperation op, int level);

class KelRenderItem : public KelNonGCObject {
 public:
  enum : uint32_t {
    kVisible = 1u << 31,
    kIsMask = 1u << 30,
    kHasMask = 1u << 29,
    kDeletionMark = 1u << 28,
    kCreatedDynamic = 1u << 27,
    kHiddenByTree = 1u << 26,
    kHiddenByTreeCopied = 1u << 25,
    kHiddenBySelf = 1u << 24,
    kTypeShift = 18,
    kTypeMask = 0x3Fu << 18,
  };

  // The item for a new instance of the character: by type 1 shape, 2 dynamic text, 5 sprite,
  // 8 morph, 9 movie, 10 static text; no character: a level item; other types: null.
  static KelRenderItem* Manager_CreateItem(KelCharacter* character, int tick);
  static inline long sItemsAllocated = 0;

  KelRenderItem(KelCharacter* character, int type, int tick);
  KelRenderItem(const KelRenderItem& source, int tick, bool full);
  KelRenderItem(const KelRenderItem&) = delete;
  KelRenderItem& operator=(const KelRenderItem&) = delete;
  virtual ~KelRenderItem();

  virtual KelRenderItem* Clone(int tick, bool full) const = 0;
  virtual void PushRenderData(KelRenderingContext*, KelMaskRenderOperation, int) {}
  virtual void PushRenderDataAbsolute(KelRenderingContext*) {}
  virtual void PopRenderData(KelRenderingContext*, KelMaskRenderOperation, int) {}
  virtual void Render(KelRenderingContext*, KelMaskRenderOperation, int, const KelCIH*) {}
  virtual void CopyRenderDataFrom(const KelRenderItem* source);

  void AddReference() {}
  static void ReleaseReference(KelRenderItem* item) { delete item; }

  KelCharacter* GetCharacter() const { return m_character; }
  void SetCharacter(KelCharacter* character) { m_character = character; }
  int GetCharacterType() const { return int((m_flags & kTypeMask) >> kTypeShift); }
  void SetCharacterType(int type) {
    m_flags = (m_flags & ~kTypeMask) | ((uint32_t(type) << kTypeShift) & kTypeMask);
  }

  // The identities are shared and read back until a writable accessor allocates a copy.
  KelMatrix* GetPositionMatrixWritable();
  KelCXForm* GetColorMatrixWritable();
  const KelMatrix* GetPositionMatrixConst() const {
    return m_position ? m_position : &gIdentityMatrix;
  }
  const KelCXForm* GetColorMatrixConst() const { return m_colour ? m_colour : &gIdentityCXForm; }
  const KelMatrix* GetMaskPositionMatrixConst() const {
    return m_maskPosition ? m_maskPosition : &gIdentityMatrix;
  }
  bool HasOwnMatrices() const { return m_position || m_colour; }

  int GetDepth() const { return m_depth; }
  void SetDepth(int depth) { m_depth = int16_t(depth); }
  int GetClipDepth() const { return m_clipDepth; }
  void SetClipDepth(int depth) { m_clipDepth = int16_t(depth); }
  int GetCreationTick() const { return m_tick; }
  uint32_t GetFlags() const { return m_flags; }

  bool GetIsVisible() const { return (m_flags & kVisible) != 0; }
  void SetIsVisible(bool visible);
  void PropagateTreeIsVisible() {}
  void SetIsHiddenByTree(bool hidden);
  bool GetIsHiddenByTree() const { return (m_flags & (kHiddenByTree | kHiddenByTreeCopied)) != 0; }
  bool GetIsMask() const { return (m_flags & kIsMask) != 0; }
  void SetIsMask(bool isMask, const KelMatrix* matrix);
  void SetMaskMatrix(const KelMatrix* matrix);
  bool GetHasMask() const { return (m_flags & kHasMask) != 0; }
  KelRenderItem* GetMaskItem() const { return m_mask; }
  void SetHasMask(bool hasMask, KelRenderItem* mask);
  bool GetCreatedDynamic() const { return (m_flags & kCreatedDynamic) != 0; }
  void SetCreatedDynamic(bool created) { SetFlag(kCreatedDynamic, created); }
  bool GetDeletionMark() const { return (m_flags & kDeletionMark) != 0; }
  void Manager_SetDeletionMark(bool mark);
  void Manager_SetNextSibling(KelRenderItem*) {}
  void Manager_SetFirstChild(KelRenderItem*) {}

  // The morph ratio where the item is a morph; others keep none.
  virtual float GetRatio() const { return 0.0f; }
  virtual void SetRatio(float) {}

 protected:
  void SetFlag(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

  KelCharacter* m_character;
  KelMatrix* m_position = nullptr;
  KelCXForm* m_colour = nullptr;
  KelMatrix* m_maskPosition = nullptr;
  int16_t m_depth = -1;
  int16_t m_clipDepth = -1;
  uint32_t m_flags = kVisible;
  KelRenderItem* m_mask = nullptr;
  int32_t m_tick;
};

// The matrix steps every push and render uses.
void PushMatrices(KelRenderingContext* ctx, const KelRenderItem* item);
void PushMatricesAbsolute(KelRenderingContext* ctx, const KelRenderItem* item);
void PopMatrices(KelRenderingContext* ctx, const KelRenderItem* item);

class KelRenderItemShape : public KelRenderItem {
 public:
  KelRenderItemShape(KelCharacter* character, int tick) : KelRenderItem(character, 1, tick) {}
  KelRenderItemShape(const KelRenderItemShape& source, int tick, bool full)
      : KelRenderItem(source, tick, full) {}
  KelRenderItem* Clone(int tick, bool full) const override;
  void Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
              const KelCIH* cih) override;
};

class KelRenderItemSprite : public KelRenderItem {
 public:
  KelRenderItemSprite(KelCharacter* character, int tick, int type = 5)
      : KelRenderItem(character, type, tick) {}
  KelRenderItemSprite(const KelRenderItem& source, int tick, bool full);
  KelRenderItem* Clone(int tick, bool full) const override;
  void PushRenderData(KelRenderingContext* ctx, KelMaskRenderOperation, int) override;
  void PushRenderDataAbsolute(KelRenderingContext* ctx) override;
  void PopRenderData(KelRenderingContext* ctx, KelMaskRenderOperation, int) override;
};

class KelRenderItemAnimation : public KelRenderItemSprite {
 public:
  KelRenderItemAnimation(KelCharacter* character, int tick)
      : KelRenderItemSprite(character, tick, 9) {}
  KelRenderItemAnimation(const KelRenderItemAnimation& source, int tick, bool full)
      : KelRenderItemSprite(source, tick, full) {}
  KelRenderItem* Clone(int tick, bool full) const override;
};

class KelRenderItemMorph : public KelRenderItem {
 public:
  KelRenderItemMorph(KelCharacter* character, int tick) : KelRenderItem(character, 8, tick) {}
  KelRenderItemMorph(const KelRenderItemMorph& source, int tick, bool full)
      : KelRenderItem(source, tick, full), m_ratio(source.m_ratio) {}
  KelRenderItem* Clone(int tick, bool full) const override;
  void Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
              const KelCIH* cih) override;
  float GetRatio() const override { return m_ratio; }
  void SetRatio(float ratio) override { m_ratio = ratio; }

 private:
  float m_ratio = 0.0f;
};

class KelRenderItemStaticText : public KelRenderItem {
 public:
  KelRenderItemStaticText(KelCharacter* character, int tick)
      : KelRenderItem(character, 10, tick) {}
  KelRenderItemStaticText(const KelRenderItemStaticText& source, int tick, bool full)
      : KelRenderItem(source, tick, full) {}
  KelRenderItem* Clone(int tick, bool full) const override;
  void Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
              const KelCIH* cih) override;
};

class KelRenderItemLevel : public KelRenderItem {
 public:
  explicit KelRenderItemLevel(int tick) : KelRenderItem(nullptr, 15, tick) {}
  KelRenderItemLevel(const KelRenderItemLevel& source, int tick, bool full)
      : KelRenderItem(source, tick, full) {}
  KelRenderItem* Clone(int tick, bool full) const override;
};

class KelRenderItemDynamicText : public KelRenderItem {
 public:
  // State flags: bit 0 the host string is up to date, bit 1 the text changed.
  enum : uint32_t { kStringUpToDate = 1, kTextChanged = 2 };

  KelRenderItemDynamicText(KelCharacter* character, int tick);
  KelRenderItemDynamicText(const KelRenderItem& source, int tick, bool full);
  ~KelRenderItemDynamicText() override;
  KelRenderItem* Clone(int tick, bool full) const override;
  void Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
              const KelCIH* cih) override;

  // Frees a real host string (not null, not the empty marker) with deallocateString(handle, 2).
  void SetZID(void* handle);
  void* GetZID() const { return m_string; }
  void SetTextFormat(TextFormat* format);
  TextFormat* GetTextFormat() const { return m_format; }

  QvStringC m_text;
  QvStringC m_variable;
  uint32_t m_textColour = 0;
  int32_t m_scroll = 1;
  uint32_t m_backgroundWord = 0;  // colour in the top 24 bits; bit 7 draws it; bits 6..3 alignment
  uint32_t m_borderWord = 0;  // colour; bit 7 border, 6 wheel, 5..2 box alignment, 1 wrap, 0 lines
  float m_bounds[4] = {0, 0, 0, 0};
  float m_fontSize = 0.0f;
  int32_t m_fontId = 0;
  uint32_t m_stateFlags = 4;

  int GetAlignment() const { return int((m_backgroundWord >> 3) & 0xF); }
  void SetAlignment(int alignment) {
    m_backgroundWord = (m_backgroundWord & ~0x78u) | ((uint32_t(alignment) & 0xF) << 3);
  }

 private:
  void* m_string = nullptr;
  TextFormat* m_format = nullptr;
};

class KelRenderItemCustomControl : public KelRenderItemSprite {
 public:
  KelRenderItemCustomControl(const KelRenderItemSprite* sprite, int tick, bool full);
  KelRenderItemCustomControl(const KelRenderItemCustomControl& source, int tick, bool full);
  KelRenderItem* Clone(int tick, bool full) const override;
  void PushRenderData(KelRenderingContext*, KelMaskRenderOperation, int) override {}
  void PushRenderDataAbsolute(KelRenderingContext*) override {}
  void PopRenderData(KelRenderingContext*, KelMaskRenderOperation, int) override {}
  void Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
              const KelCIH* cih) override;

  QvStringC m_strings[3];
};

// The empty-text marker a text field's host string holds when its text is empty.
extern char gKelEmptyAssetString[1];
