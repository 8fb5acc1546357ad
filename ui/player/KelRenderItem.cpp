/*
 * Keeps what is needed to draw one instance of a character, with position, colour, mask and
 * visibility in the base class and a subclass for each kind of character, and draws it.
 * Manager_CreateItem picks the subclass, and Clone copies an item for another tick, either in part
 * or in full. Drawing pushes the item's colour and matrix on the rendering context, hands a unit
 * or a string to the host's callbacks in gKelFuncs and pops again, so each push needs its pop on
 * every path. Sprites have the push and the pop as separate calls, which leaves what is drawn in
 * between to the caller.
 */
#include "ui/player/KelRenderItem.h"

#include <bit>

#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelRenderingContext.h"
#include "ui/player/TextFormat.h"

int gnCurrUpdateTick = 0;
// Set from the start-up flags by KelInitialize and read when a dynamic text item is built from a
// character, so a later change does not reach items that exist already.
bool bDefaultMouseWheel = false;
// It is the address that matters: a text item whose handle points here counts as having no host
// string, so the handle is neither drawn nor given back to the host.
char gKelEmptyAssetString[1] = {0};

namespace {

bool RenderItemRealString(const void* handle) {
  return handle && handle != static_cast<const void*>(gKelEmptyAssetString);
}

void ItemDrawUnit(KelRenderingContext* ctx, const KelCharacter* character,
                  KelMaskRenderOperation op, int level) {
  // Anything but a shape is passed over, null included, so the morph and glyph code can hand over
  // what it has without a check of its own.
  if (ctx->Overflowed() || !character || character->type != kKelCharShape) return;
  if (gKelFuncs.drawRenderingUnit) gKelFuncs.drawRenderingUnit(character->unit, op, level);
}

float ItemImageFloat(const KelCharacterAnimation* movie, uint32_t at) {
  // The image keeps floats as 32-bit words, and the bits are taken as they are, without converting
  // the number: the word 0x3F800000 reads as 1.0.
  return std::bit_cast<float>(movie->Word(at));
}

}  // namespace

void KelCharacterRender(const KelCharacter* character, KelRenderingContext* ctx,
                        KelMaskRenderOperation op, int level) {
  ItemDrawUnit(ctx, character, op, level);
}

// ---- the base ----

KelRenderItem* KelRenderItem::Manager_CreateItem(KelCharacter* character, int tick) {
  // No character means a level. A type without an item of its own, such as a font, gives null, so
  // the result must be checked.
  if (!character) return new KelRenderItemLevel(tick);
  switch (character->type) {
    case kKelCharShape:
      return new KelRenderItemShape(character, tick);
    case kKelCharDynamicText:
      return new KelRenderItemDynamicText(character, tick);
    case kKelCharSprite:
      return new KelRenderItemSprite(character, tick);
    case kKelCharMorph:
      return new KelRenderItemMorph(character, tick);
    case kKelCharAnimation:
      return new KelRenderItemAnimation(character, tick);
    case kKelCharStaticText:
      return new KelRenderItemStaticText(character, tick);
    default:
      return nullptr;
  }
}

KelRenderItem::KelRenderItem(KelCharacter* character, int type, int tick)
    : m_character(character), m_tick(tick) {
  SetCharacterType(type);
  // Counted in both constructors and taken off in the destructor, so the number stands for the
  // items alive.
  ++sItemsAllocated;
}

// A partial copy takes the position, the colour, the type and the dynamic mark, and comes out
// visible even when the source is hidden. A full copy adds the depths, the mask matrix and the
// remaining state flags. Neither takes over the link to the mask item, even where kHasMask is
// copied.
KelRenderItem::KelRenderItem(const KelRenderItem& source, int tick, bool full)
    : m_character(source.m_character), m_tick(tick) {
  ++sItemsAllocated;
  m_flags = kVisible | (source.m_flags & (kCreatedDynamic | kTypeMask));
  // Each item owns its matrices and deletes them, so the copy needs its own. A null pointer stays
  // null and stands for the identity.
  if (source.m_position) m_position = new KelMatrix(*source.m_position);
  if (source.m_colour) m_colour = new KelCXForm(source.m_colour);
  if (!full) return;
  m_depth = source.m_depth;
  m_clipDepth = source.m_clipDepth;
  // kVisible was set above and has to be cleared first, or a full copy of a hidden item would come
  // out visible.
  m_flags = (m_flags & ~kVisible) |
            (source.m_flags & (kVisible | kIsMask | kHasMask | kDeletionMark | kHiddenBySelf));
  // The copy records this under a separate flag, which SetIsHiddenByTree(false) clears together
  // with its own.
  if (source.m_flags & kHiddenByTree) m_flags |= kHiddenByTreeCopied;
  if (source.m_maskPosition) m_maskPosition = new KelMatrix(*source.m_maskPosition);
}

KelRenderItem::~KelRenderItem() {
  --sItemsAllocated;
  delete m_position;
  delete m_colour;
  delete m_maskPosition;
}

KelMatrix* KelRenderItem::GetPositionMatrixWritable() {
  // Made on the first write and starting from the identity, so asking for the matrix does not by
  // itself move the item.
  if (!m_position) m_position = new KelMatrix(gIdentityMatrix);
  return m_position;
}

KelCXForm* KelRenderItem::GetColorMatrixWritable() {
  if (!m_colour) m_colour = new KelCXForm(&gIdentityCXForm);
  return m_colour;
}

void KelRenderItem::CopyRenderDataFrom(const KelRenderItem* source) {
  if (!source) return;
  *GetPositionMatrixWritable() = source->m_position ? *source->m_position : gIdentityMatrix;
  GetColorMatrixWritable()->KelCXFormCopy(source->m_colour ? source->m_colour : &gIdentityCXForm);
  m_clipDepth = source->m_clipDepth;
  // Sets the bare flag, unlike SetIsVisible: kHiddenBySelf stays as it was and nothing is passed
  // down the tree.
  SetFlag(kVisible, source->GetIsVisible());
}

void KelRenderItem::SetIsVisible(bool visible) {
  if (visible == GetIsVisible()) return;
  if (!visible) {
    // An item is marked as hidden by itself only when the tree is not hiding it already; showing
    // it clears the mark in either case.
    if (!GetIsHiddenByTree()) m_flags |= kHiddenBySelf;
  } else {
    m_flags &= ~kHiddenBySelf;
  }
  SetFlag(kVisible, visible);
  // Comes after the flag is set, so that what is passed down rests on the new state.
  PropagateTreeIsVisible();
}

void KelRenderItem::SetIsHiddenByTree(bool hidden) {
  SetFlag(kHiddenByTree, hidden);
  if (!hidden) m_flags &= ~kHiddenByTreeCopied;
}

void KelRenderItem::SetIsMask(bool isMask, const KelMatrix* matrix) {
  const bool sameMatrix =
      (!matrix && !m_maskPosition) ||
      (matrix && m_maskPosition && matrix->a == m_maskPosition->a &&
       matrix->b == m_maskPosition->b && matrix->c == m_maskPosition->c &&
       matrix->d == m_maskPosition->d && matrix->tx == m_maskPosition->tx &&
       matrix->ty == m_maskPosition->ty);
  // Two missing matrices count as equal, while one missing and one present do not.
  if (isMask == GetIsMask() && sameMatrix) return;
  // An item that stops being a mask loses its matrix, whatever the caller passed.
  SetMaskMatrix(isMask ? matrix : nullptr);
  SetFlag(kIsMask, isMask);
}

void KelRenderItem::SetMaskMatrix(const KelMatrix* matrix) {
  if (!matrix) {
    delete m_maskPosition;
    m_maskPosition = nullptr;
    return;
  }
  // The caller's matrix is copied and not kept, and a matrix that exists already is overwritten in
  // place.
  if (!m_maskPosition) m_maskPosition = new KelMatrix(*matrix);
  else *m_maskPosition = *matrix;
}

void KelRenderItem::SetHasMask(bool hasMask, KelRenderItem* mask) {
  SetFlag(kHasMask, hasMask);
  // A newly attached mask follows the item it masks: its own hidden mark is cleared, and it counts
  // as hidden by the tree unless the item is both visible and not hidden by the tree.
  if (mask != m_mask && mask) {
    mask->m_flags &= ~kHiddenBySelf;
    if (!(GetIsVisible() && !GetIsHiddenByTree())) mask->m_flags |= kHiddenByTree;
  }
  m_mask = mask;
  // Corrects the flag when the caller passes true with a null mask, so that kHasMask is not left
  // set without a mask item.
  if (!mask) m_flags &= ~kHasMask;
}

void KelRenderItem::Manager_SetDeletionMark(bool mark) {
  // The item does not own its mask, so the link is just dropped. Taking the mark off again does
  // not bring it back.
  if (mark) m_mask = nullptr;
  SetFlag(kDeletionMark, mark);
}

// ---- the matrix steps ----

void PushMatrices(KelRenderingContext* ctx, const KelRenderItem* item) {
  // Both stacks are saved before anything is appended, so the item's values combine with those of
  // its parents and PopMatrices restores the parents' state.
  ctx->pushColourTransform();
  ctx->appendColourTransform(item->GetColorMatrixConst());
  ctx->pushVertexMatrix();
  ctx->appendVertexMatrix(item->GetPositionMatrixConst());
}

void PushMatricesAbsolute(KelRenderingContext* ctx, const KelRenderItem* item) {
  ctx->pushColourTransform();
  ctx->appendColourTransform(item->GetColorMatrixConst());
  ctx->pushVertexMatrix();
  // Starts again from the identity, so the parents' positions do not count and the mask matrix
  // alone places the item. The colour still builds on the parents'.
  ctx->setVertexMatrix(&gIdentityMatrix);
  ctx->appendVertexMatrix(item->GetMaskPositionMatrixConst());
}

void PopMatrices(KelRenderingContext* ctx, const KelRenderItem*) {
  ctx->popColourTransform();
  ctx->popVertexMatrix();
}

// ---- shapes, sprites, levels ----

KelRenderItem* KelRenderItemShape::Clone(int tick, bool full) const {
  return new KelRenderItemShape(*this, tick, full);
}

void KelRenderItemShape::Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
                                const KelCIH*) {
  PushMatrices(ctx, this);
  ItemDrawUnit(ctx, m_character, op, level);
  PopMatrices(ctx, this);
}

KelRenderItemSprite::KelRenderItemSprite(const KelRenderItem& source, int tick, bool full)
    : KelRenderItem(source, tick, full) {
  // A dynamically created item takes the shared movie character if there is one; otherwise it
  // keeps the character the base copied from the source.
  if (GetCreatedDynamic()) {
    if (KelCharacter* shared = KelCharacterHelper::GetKelMovieCharacter()) m_character = shared;
  }
}

KelRenderItem* KelRenderItemSprite::Clone(int tick, bool full) const {
  return new KelRenderItemSprite(*this, tick, full);
}

void KelRenderItemSprite::PushRenderData(KelRenderingContext* ctx, KelMaskRenderOperation, int) {
  PushMatrices(ctx, this);
}

void KelRenderItemSprite::PushRenderDataAbsolute(KelRenderingContext* ctx) {
  PushMatricesAbsolute(ctx, this);
}

void KelRenderItemSprite::PopRenderData(KelRenderingContext* ctx, KelMaskRenderOperation, int) {
  PopMatrices(ctx, this);
}

KelRenderItem* KelRenderItemAnimation::Clone(int tick, bool full) const {
  return new KelRenderItemAnimation(*this, tick, full);
}

KelRenderItem* KelRenderItemLevel::Clone(int tick, bool full) const {
  return new KelRenderItemLevel(*this, tick, full);
}

// ---- morphs ----

KelRenderItem* KelRenderItemMorph::Clone(int tick, bool full) const {
  return new KelRenderItemMorph(*this, tick, full);
}

void KelRenderItemMorph::Render(KelRenderingContext* ctx, KelMaskRenderOperation op, int level,
                                const KelCIH*) {
  if (!m_character) return;
  ctx->pushColourTransform();
  // Taken after the push, so the writes below change the top entry, which the pop throws away
  // again.
  KelColorHelperScale& scale = ctx->GetColourTransform().m_scale;
  // The two shapes are blended by their share of the ratio. At a ratio of 0.25 the start shape
  // gets (255 - 63.75) / 255 = 0.75 and the end shape 0.25.
  scale.SetValuef(0, (255.0f - 255.0f * m_ratio) / 255.0f);
  // The scale is written straight into the transform, past the context's append calls, so it has
  // to be sent by hand before each draw.
  ctx->sendColourTransform();
  ItemDrawUnit(ctx, m_character->start, op, level);
  scale.SetValuef(0, 255.0f * m_ratio / 255.0f);
  ctx->sendColourTransform();
  ItemDrawUnit(ctx, m_character->end, op, level);
  ctx->popColourTransform();
}

// ---- static text ----

KelRenderItem* KelRenderItemStaticText::Clone(int tick, bool full) const {
  return new KelRenderItemStaticText(*this, tick, full);
}

namespace {

// The font of a text record and whether every glyph entry names one of its glyph shapes; a
// record that fails either check is not drawn.
const KelCharacter* StaticTextRecordFont(const KelCharacterAnimation* movie, uint32_t record,
                                         int glyphCount, uint32_t glyphTable) {
  const KelCharacter* font = movie->GetCharacter(int32_t(movie->Word(record)));
  if (!font || font->type != kKelCharFont || !font->glyphs) return nullptr;
  // Every entry is checked before anything is drawn, so a bad record is left out whole and the
  // drawing loop can index the glyphs without tests.
  for (int g = 0; g < glyphCount; ++g) {
    // The upper half is read as signed: 0x0005000A names glyph 5, while 0xFFFF0000 gives -1 and
    // fails the test below.
    const int index = int16_t(movie->Word(glyphTable + 4u * uint32_t(g)) >> 16);
    if (index < 0 || index >= font->glyphCount || !font->glyphs[index]) return nullptr;
  }
  return font;
}

}  // namespace

void KelRenderItemStaticText::Render(KelRenderingContext* ctx, KelMaskRenderOperation op,
                                     int level, const KelCIH*) {
  const KelCharacterAnimation* movie = m_character ? m_character->movie : nullptr;
  if (!movie) return;
  const uint32_t base = m_character->offset;
  KelMatrix textMatrix;
  float* fields = &textMatrix.a;
  // Fills the matrix by walking from its first field, so its six floats must stay side by side and
  // in the order of the image's words at offsets 24 to 44.
  for (int i = 0; i < 6; ++i) fields[i] = ItemImageFloat(movie, base + 24 + 4u * uint32_t(i));
  uint32_t table = 0;
  const int records = movie->Table(base + 48, kKelStaticTextRecordSize, &table);

  PushMatrices(ctx, this);
  ctx->pushVertexMatrix();
  ctx->appendVertexMatrix(&textMatrix);
  float previousX = -100000000.0f;
  float previousY = -100000000.0f;
  float offset = 0.0f;
  for (int r = 0; r < records; ++r) {
    const uint32_t record = table + kKelStaticTextRecordSize * uint32_t(r);
    uint32_t glyphTable = 0;
    const int glyphs = movie->Table(record + 48, 4, &glyphTable);
    const KelCharacter* font = StaticTextRecordFont(movie, record, glyphs, glyphTable);
    // Skipped before anything is pushed, so the stacks stay balanced, and the last position and
    // offset remain those of the last record drawn.
    if (!font) continue;
    KelFloatArrayCXForm floats;
    for (int i = 0; i < 4; ++i) {
      floats.scale[i] = ItemImageFloat(movie, record + 4 + 4u * uint32_t(i));
      floats.translate[i] = ItemImageFloat(movie, record + 20 + 4u * uint32_t(i));
    }
    KelCXForm colour;
    colour.KelFloatArrayCXFormCopy(&floats);
    ctx->pushColourTransform();
    ctx->appendColourTransform(&colour);
    const float x = ItemImageFloat(movie, record + 36);
    const float y = ItemImageFloat(movie, record + 40);
    const float height = ItemImageFloat(movie, record + 44);
    // Records at the same position form one run: the second goes on where the glyphs of the first
    // ended. A different x or y starts again at 0.
    if (x != previousX || y != previousY) offset = 0.0f;
    previousX = x;
    previousY = y;
    for (int g = 0; g < glyphs; ++g) {
      const uint32_t entry = movie->Word(glyphTable + 4u * uint32_t(g));
      // The glyph index, then the advance (the index in the word's high half).
      const int index = int16_t(entry >> 16);
      const int advance = int16_t(entry & 0xFFFF);
      // The height scales the glyph evenly in both directions, and the offset shifts it along from
      // the record's x.
      const KelMatrix glyph = {height, 0.0f, 0.0f, height, x + offset, y};
      ctx->pushVertexMatrix();
      ctx->appendVertexMatrix(&glyph);
      ItemDrawUnit(ctx, font->glyphs[index], op, level);
      ctx->popVertexMatrix();
      // Advances are counted in twentieths: 230 moves the next glyph on by 11.5, whatever the
      // height, and a negative one moves it back. Added after the draw, so that a glyph stands at
      // the sum of the advances before it.
      offset += float(advance) / 20.0f;
    }
    ctx->popColourTransform();
  }
  ctx->popVertexMatrix();
  PopMatrices(ctx, this);
}

// ---- dynamic text ----

KelRenderItemDynamicText::KelRenderItemDynamicText(KelCharacter* character, int tick)
    : KelRenderItem(character, 2, tick) {
  uint32_t borderWord = 3u << 2;  // box alignment 3
  if (bDefaultMouseWheel) borderWord |= 0x40;
  m_borderWord = borderWord;
  // Without a movie there is no record to read, so the fields below keep their defaults.
  if (!character || !character->movie) return;
  for (int i = 0; i < 4; ++i) m_bounds[i] = std::bit_cast<float>(character->Word(8 + 4u * i));
  m_fontId = int32_t(character->Word(24));
  SetAlignment(int(character->Word(28) & 0xF));
  m_textColour = character->Word(32);
  m_fontSize = std::bit_cast<float>(character->Word(36));
}

KelRenderItemDynamicText::KelRenderItemDynamicText(const KelRenderItem& source, int tick,
                                                   bool full)
    : KelRenderItem(source, tick, full) {
  if (GetCreatedDynamic()) {
    if (KelCharacter* shared = KelCharacterHelper::GetKelTextCharacter()) m_character = shared;
  }
  // Must stand before the cast, which is valid for text items alone; from any other source just
  // the base part is copied.
  if (source.GetCharacterType() != 2) return;
  const auto& text = static_cast<const KelRenderItemDynamicText&>(source);
  m_text = text.m_text;
  m_variable = text.m_variable;
  m_textColour = text.m_textColour;
  m_scroll = text.m_scroll;
  m_backgroundWord = text.m_backgroundWord;
  m_borderWord = text.m_borderWord;
  for (int i = 0; i < 4; ++i) m_bounds[i] = text.m_bounds[i];
  m_fontSize = text.m_fontSize;
  m_fontId = text.m_fontId;
  // The host's string handle is left out on purpose of ownership: each item gives its own back,
  // and a shared one would be given back twice. The copied flags may still say the string is up to
  // date, which is why Render tests the handle as well.
  m_stateFlags = text.m_stateFlags;
  if (text.m_format) m_format = new TextFormat(text.m_format);
}

KelRenderItemDynamicText::~KelRenderItemDynamicText() {
  delete m_format;
  SetZID(nullptr);
}

KelRenderItem* KelRenderItemDynamicText::Clone(int tick, bool full) const {
  return new KelRenderItemDynamicText(*this, tick, full);
}

void KelRenderItemDynamicText::SetZID(void* handle) {
  // The old handle goes back to the host before the new one takes its place; the destructor passes
  // null to do just that.
  if (RenderItemRealString(m_string) && gKelFuncs.deallocateString) {
    gKelFuncs.deallocateString(m_string, 2);
  }
  m_string = handle;
}

void KelRenderItemDynamicText::SetTextFormat(TextFormat* format) {
  // The item owns its format. Without this test, setting the same pointer again would delete the
  // format and then keep it.
  if (format == m_format) return;
  delete m_format;
  m_format = format;
}

void KelRenderItemDynamicText::Render(KelRenderingContext* ctx, KelMaskRenderOperation op,
                                      int level, const KelCIH* cih) {
  // The string is made as late as this, when it is missing or out of date. Without a clip there is
  // nothing to make it from, and a string that exists is drawn as it stands.
  if ((!RenderItemRealString(m_string) || !(m_stateFlags & kStringUpToDate)) && cih) {
    const_cast<KelCIH*>(cih)->EnsureStringAllocated(cih->GetDisplayListParent());
  }
  // Tested again, because the call above may have left the item without a string.
  if (!RenderItemRealString(m_string)) return;
  PushMatrices(ctx, this);
  if (!ctx->Overflowed() && gKelFuncs.drawString) gKelFuncs.drawString(m_string, op, level, m_scroll);
  PopMatrices(ctx, this);
}

// ---- custom controls ----

KelRenderItemCustomControl::KelRenderItemCustomControl(const KelRenderItemSprite* sprite, int tick,
                                                       bool full)
    : KelRenderItemSprite(*sprite, tick, full) {
  // The base copied the sprite's type, so the control's own is set over it. The copy constructor
  // below needs no such step, as its source already carries it.
  SetCharacterType(16);
}

KelRenderItemCustomControl::KelRenderItemCustomControl(const KelRenderItemCustomControl& source,
                                                       int tick, bool full)
    : KelRenderItemSprite(source, tick, full) {
  for (int i = 0; i < 3; ++i) m_strings[i] = source.m_strings[i];
}

KelRenderItem* KelRenderItemCustomControl::Clone(int tick, bool full) const {
  return new KelRenderItemCustomControl(*this, tick, full);
}

void KelRenderItemCustomControl::Render(KelRenderingContext* ctx, KelMaskRenderOperation op,
                                        int level, const KelCIH* cih) {
  const KelCIH* child = cih ? cih->GetFirstChild() : nullptr;
  const KelCharacterInst* childInst = child ? child->GetCharacterInst() : nullptr;
  const KelRenderItem* childItem = childInst ? childInst->GetRenderItem() : nullptr;
  // The control is drawn through its first child, and a gap anywhere on the way to the child's
  // item ends the call before anything is pushed.
  if (!childItem) return;
  PushMatrices(ctx, this);
  // The child's matrices go on top of the control's, so the callback runs with both applied, and
  // they come off in the reverse order.
  PushMatrices(ctx, childItem);
  const KelCharacter* childCharacter = childItem->GetCharacter();
  if (!ctx->Overflowed() && gKelFuncs.customControlRender) {
    gKelFuncs.customControlRender(const_cast<char*>(m_strings[0].c_str()),
                                  const_cast<char*>(m_strings[1].c_str()),
                                  childCharacter ? childCharacter->unit : nullptr,
                                  m_strings[2].c_str(), op, level);
  }
  PopMatrices(ctx, childItem);
  PopMatrices(ctx, this);
}
