/*
 * Keeps the player's options and a summary of the selected family, and moves both to and from a
 * fixed-size configuration block on the memory card. WriteOut gathers the family summary, streams
 * the record into the block's body, puts a checksum and build version in front and hands the block
 * to the card cache. ReadIn fetches a block, checks both words and streams the body into a
 * separate record, whose contents are adopted only after the whole load succeeds. DoStream is
 * shared by both directions, so its order of calls and its version tests define the stored layout.
 */
#include "game/app/OptionsRecon.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "base/DateTime.h"
#include "base/EChecksum.h"
#include "base/memory/MemoryHandle.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/EMemoryCard.h"
#include "engine/utility/TextureUtils.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"

namespace {

// Record versions from which a group of fields is in the stream. DoStream compares the record's
// version with them, so changing one makes existing records read out of step.
constexpr int kOptionsTutorialWordsVersion = 14;
constexpr int kOptionsTutorialHighWordVersion = 15;
constexpr int kOptionsTutorialStampsVersion = 17;
constexpr int kOptionsThumbnailFlagVersion = 18;
constexpr int kOptionsSecondSpeedVersion = 11;
constexpr int kOptionsDirectSpeedVersion = 12;
constexpr int kOptionsClassicFreeWillVersion = 13;
constexpr int kOptionsReservedWords = 6;
// 256 palette entries of 4 bytes each, with the alpha in the last byte of each entry.
constexpr int kOptionsPaletteBytes = 1024;
// The palette format byte of a texture whose palette is kept swizzled.
constexpr int kOptionsSwizzledPaletteFormat = 0x8a;
// Alphas of older thumbnails ran from 0 to 128.
constexpr uint8_t kOptionsOldAlphaMax = 128;

// Reads (clamping) or writes a signed byte setting.
void OptionsReconClamped(ReconBuffer* stream, int8_t* value, int low, int high) {
  // Only reading clamps; writing stores the value as it is. The byte is signed, so a stored 200
  // arrives as -56 and is raised to the low limit.
  stream->Recon8(reinterpret_cast<signed char*>(value));
  if (stream->IsReading()) *value = int8_t(std::clamp<int>(*value, low, high));
}

void OptionsPutBE32(uint8_t* at, uint32_t value) {
  // Writing byte by byte gives the same order on any host and needs no alignment: 0x12345678 is
  // stored as 12 34 56 78.
  at[0] = uint8_t(value >> 24);
  at[1] = uint8_t(value >> 16);
  at[2] = uint8_t(value >> 8);
  at[3] = uint8_t(value);
}

uint32_t OptionsGetBE32(const uint8_t* at) {
  // The casts come before the shifts because a promoted byte is a signed int, and a top byte of
  // 0x80 or more shifted by 24 would not fit it.
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

void OptionsFlushInput() {
  if (_pCtrlMan != nullptr) _pCtrlMan->Flush();
}

void OptionsReleaseShader(ERShader*& shader) {
  // The caller's pointer is cleared through the reference, so releasing the same slot again does
  // nothing.
  if (shader != nullptr && shader->GetNumRefs() != 0) shader->DelRef();
  shader = nullptr;
}

}  // namespace

// ---- LoadGameData ----

void LoadGameData::Reset() {
  // The shaders are released before anything else is cleared, since the record holds references to
  // them.
  Destroy();
  m_memberNames.clear();
  m_memberGUIDs.clear();
  m_familyName = BString2();
  m_funds = 0;
  m_houseNumber = 0;
  m_dayOfMonth = 0;
  m_month = 0;
  m_year = 0;
  m_hour = 0;
  m_minute = 0;
  m_second = 0;
  m_dayOfYear = 0;
}

void LoadGameData::Destroy() {
  for (ERShader*& shader : m_memberThumbnails) OptionsReleaseShader(shader);
  m_memberThumbnails.clear();
  OptionsReleaseShader(m_shader);
}

void LoadGameData::Swap(LoadGameData& other) {
  // Swapping moves the shader references without changing their counts, so each stays with exactly
  // one record. A new member must be added here and in Reset.
  std::swap(m_memberNames, other.m_memberNames);
  std::swap(m_memberGUIDs, other.m_memberGUIDs);
  std::swap(m_memberThumbnails, other.m_memberThumbnails);
  std::swap(m_familyName, other.m_familyName);
  std::swap(m_funds, other.m_funds);
  std::swap(m_shader, other.m_shader);
  std::swap(m_houseNumber, other.m_houseNumber);
  std::swap(m_dayOfMonth, other.m_dayOfMonth);
  std::swap(m_month, other.m_month);
  std::swap(m_year, other.m_year);
  std::swap(m_hour, other.m_hour);
  std::swap(m_minute, other.m_minute);
  std::swap(m_second, other.m_second);
  std::swap(m_dayOfYear, other.m_dayOfYear);
}

// ---- OptionsRecon ----

OptionsRecon::OptionsRecon() { ResetToDefaults(); }

OptionsRecon::~OptionsRecon() { m_loadGameData.Destroy(); }

void OptionsRecon::ResetToDefaults() {
  m_freeWill = true;
  m_classicFreeWill = true;
  m_rumble = false;
  m_optionFlag4 = true;
  m_optionFlag5a = false;
  m_optionFlag5b = false;
  m_optionFlag6 = true;
  m_cameraOptionA = false;
  m_effectsVolume = 100;
  m_musicVolume = 100;
  m_thirdVolume = 100;
  m_screenOffsetX = 0;
  m_screenOffsetY = 0;
  m_cameraOptionB = false;
  m_voiceVolume = 100;
  m_oldEffectsVolume = 100;
  m_directControlSpeed = 10;
  m_optionByte17 = 255;
  m_secondSpeed = 10;
  m_secondSpeedFlag = false;
  m_optionWord = 0;
  m_optionFlag20a = false;
  m_optionFlag20b = false;
  m_tutorialsPlayed = 0;
  m_tutorialFilter = 0;
  std::fill(std::begin(m_tutorialStamps), std::end(m_tutorialStamps), 0);
  // This also releases the shaders of the family summary, so a reset drops more than plain
  // settings.
  m_loadGameData.Reset();
}

void OptionsRecon::DoStream(ReconBuffer* stream, int version) {
  const bool reading = stream->IsReading();
  stream->ReconBool(&m_freeWill);
  stream->ReconBool(&m_rumble);
  // The byte keeps its place in the layout, but the setting is off after every pass, whether
  // reading or writing.
  m_rumble = false;
  stream->ReconBool(&m_optionFlag4);
  stream->ReconBool(&m_optionFlag5a);
  stream->ReconBool(&m_optionFlag5b);
  OptionsReconClamped(stream, &m_effectsVolume, 0, kMaxVolume);
  OptionsReconClamped(stream, &m_musicVolume, 0, kMaxVolume);
  OptionsReconClamped(stream, &m_thirdVolume, 0, kMaxVolume);
  stream->Recon8(reinterpret_cast<signed char*>(&m_screenOffsetX));
  stream->Recon8(reinterpret_cast<signed char*>(&m_screenOffsetY));
  // The byte is written but a stored one is not taken back.
  uint8_t byte17 = m_optionByte17;
  stream->Recon8(&byte17);
  stream->Recon32(&m_optionWord);
  stream->ReconBool(&m_optionFlag20a);
  stream->ReconBool(&m_optionFlag20b);
  stream->ReconBool(&m_optionFlag6);
  stream->ReconBool(&m_cameraOptionA);
  OptionsReconClamped(stream, &m_voiceVolume, 0, kMaxVolume);
  OptionsReconClamped(stream, &m_oldEffectsVolume, 0, kMaxVolume);
  stream->ReconBool(&m_cameraOptionB);
  // Six words are written as 0 and dropped on reading. They hold the place of the fields that
  // follow.
  for (int i = 0; i < kOptionsReservedWords; ++i) {
    int reserved = 0;
    stream->Recon32(&reserved);
  }
  if (version >= kOptionsSecondSpeedVersion) {
    OptionsReconClamped(stream, &m_secondSpeed, 1, kMaxSpeed);
    stream->ReconBool(&m_secondSpeedFlag);
  } else if (reading) {
    // The incoming record starts as a copy of the current settings, so an older record must set
    // the defaults itself or the current speed would remain.
    m_secondSpeed = 10;
    m_secondSpeedFlag = false;
  }
  if (version >= kOptionsDirectSpeedVersion) {
    OptionsReconClamped(stream, &m_directControlSpeed, 1, kMaxSpeed);
  } else if (reading) {
    m_directControlSpeed = 10;
  }
  // Older records leave this setting as it was before the load, unlike the speeds above, which go
  // back to 10.
  if (version >= kOptionsClassicFreeWillVersion) stream->ReconBool(&m_classicFreeWill);
  // Records before version 14 end here and carry neither tutorial bits nor a family summary.
  if (version < kOptionsTutorialWordsVersion || stream->Failed()) return;

  // The 64 tutorial bits travel as two words, low word first: bit 40 is bit 8 of the high word.
  uint32_t low = uint32_t(m_tutorialsPlayed);
  uint32_t high = uint32_t(m_tutorialsPlayed >> 32);
  if (reading) m_tutorialsPlayed = 0;
  stream->Recon32(&low);
  if (version >= kOptionsTutorialHighWordVersion) {
    stream->Recon32(&high);
  } else {
    // A version 14 record has the low word alone, so tutorials from 32 up read as not played.
    high = 0;
  }
  if (reading) m_tutorialsPlayed = uint64_t(high) << 32 | low;
  if (version >= kOptionsTutorialStampsVersion) stream->Recon32(m_tutorialStamps, kTutorialStampCount);

  LoadGameData& data = m_loadGameData;
  // The count is stored in one byte. Without the limit, 300 names would wrap to 44; with it, the
  // first 255 are written.
  uint8_t count = uint8_t(std::min<size_t>(data.m_memberNames.size(), 255));
  stream->Recon8(&count);
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    if (reading) {
      // Reading appends to the lists, so it relies on a record whose family summary is empty, such
      // as the fresh one in ReadConfigBlock.
      BString2 name;
      stream->ReconString(name);
      bool hasThumbnail = true;
      if (version >= kOptionsThumbnailFlagVersion) stream->ReconBool(&hasThumbnail);
      if (stream->Failed()) return;
      data.m_memberNames.push_back(name);
      // A member without a thumbnail adds nothing to m_memberThumbnails, so an index into that
      // list need not match the one into m_memberNames.
      if (!hasThumbnail) continue;
      ETexture* texture = DoStreamTexture(stream, version, nullptr);
      if (texture == nullptr) continue;
      auto* shader = new ERShader();
      shader->CreateEShaderForTexture(texture);
      data.m_memberThumbnails.push_back(shader);
      continue;
    }
    stream->ReconString(data.m_memberNames[size_t(i)]);
    // The thumbnail of the member's person record's selector; a member without one writes only
    // its name.
    const Neighborhood* hood = GetNeighborhood();
    // Names and GUIDs share their index because CollectLoadGameData adds them in pairs. The bounds
    // check covers a list of names read from a record, which brings no GUIDs.
    const Neighbor* record =
        hood != nullptr && size_t(i) < data.m_memberGUIDs.size()
            ? hood->FindNeighborByGUID(int(data.m_memberGUIDs[size_t(i)]))
            : nullptr;
    ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
    bool hasThumbnail = selector != nullptr;
    // Older versions carry a thumbnail for every member (a placeholder when there is none).
    if (version >= kOptionsThumbnailFlagVersion) {
      stream->ReconBool(&hasThumbnail);
    } else {
      hasThumbnail = true;
    }
    if (hasThumbnail)
      DoStreamTexture(stream, version, selector != nullptr ? selector->GetThumbnailTexture() : nullptr);
  }
  // The summary's single fields come after the variable-length member list, so an error in the
  // size of one thumbnail would shift them all.
  stream->ReconString(data.m_familyName);
  stream->Recon32(&data.m_funds);
  stream->Recon8(&data.m_dayOfMonth);
  stream->Recon8(&data.m_month);
  stream->Recon16(&data.m_year);
  stream->Recon8(&data.m_hour);
  stream->Recon8(&data.m_minute);
  stream->Recon8(&data.m_second);
  stream->Recon16(&data.m_dayOfYear);
}

ETexture* OptionsRecon::DoStreamTexture(ReconBuffer* stream, int version, ETexture* texture) {
  const bool reading = stream->IsReading();
  ETexture* placeholder = nullptr;
  // A write without a texture still has to fill the thumbnail's place in the layout, so a blank
  // one is made for the length of this call.
  if (!reading && texture == nullptr) {
    placeholder = TextureUtils::CreateTexture8(kThumbnailName, kPlaceholderThumbnailSize,
                                               kPlaceholderThumbnailSize, nullptr);
    texture = placeholder;
  }
  unsigned short width = texture != nullptr ? uint16_t(texture->GetXSize()) : 0;
  unsigned short height = texture != nullptr ? uint16_t(texture->GetYSize()) : 0;
  // If not even the placeholder could be made, the sizes still announce a thumbnail, and the
  // zeroed scratch buffer below supplies its bytes.
  if (!reading && texture == nullptr) width = height = kPlaceholderThumbnailSize;
  stream->Recon16(&width);
  stream->Recon16(&height);
  const uint32_t pixels = uint32_t(width) * height;
  if (reading) {
    // The pixels and the palette must be in the data that is left.
    if (stream->Failed() ||
        int64_t(pixels) + kOptionsPaletteBytes > int64_t(stream->GetSize()) - stream->GetPosition()) {
      // A stored 64 by 64 thumbnail needs 4096 + 1024 = 5120 bytes. Checking this before
      // allocating keeps a damaged size from asking for a huge buffer, and the 64-bit sum cannot
      // wrap.
      stream->Fail();
      return nullptr;
    }
    texture = pixels != 0 ? TextureUtils::CreateTexture8(kThumbnailName, height, width, nullptr)
                          : nullptr;
  }
  // Without a texture (no graphics device, a zero size) the bytes still pass through the stream.
  std::unique_ptr<uint8_t[]> scratch(new uint8_t[pixels + kOptionsPaletteBytes]());
  bool prepared = false;
  uint8_t* level = nullptr;
  uint8_t* palette = nullptr;
  if (texture != nullptr) {
    prepared = TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(ETextureUpdateType(reading ? 2 : 1));
    int pitch = 0;
    int rows = 0;
    level = static_cast<uint8_t*>(texture->UpdateMipLevel(0, pitch, rows));
    // The pixels are copied as one run of width * height bytes, so a level smaller than that is
    // not used and the scratch buffer takes its place.
    if (level != nullptr && int64_t(pitch) * rows < int64_t(pixels)) level = nullptr;
    palette = static_cast<uint8_t*>(texture->GetPaletteFormat() == kOptionsSwizzledPaletteFormat ||
                                            texture->GetImageFormat() ==
                                                kOptionsSwizzledPaletteFormat
                                        ? texture->UpdatePaletteDeswizzled()
                                        : texture->UpdatePalette());
  }
  // The placeholder is blank: a new texture's memory holds whatever it held before (on the host,
  // heap addresses), which must not reach the file.
  if (placeholder != nullptr) {
    if (level != nullptr) std::memset(level, 0, pixels);
    if (palette != nullptr) std::memset(palette, 0, kOptionsPaletteBytes);
  }
  // Pixels and palette fall back separately. The scratch buffer has room for both, with the
  // palette right after the pixels.
  uint8_t* pixelBytes = level != nullptr ? level : scratch.get();
  uint8_t* paletteBytes = palette != nullptr ? palette : scratch.get() + pixels;
  stream->Recon8(pixelBytes, int(pixels));
  stream->Recon8(paletteBytes, kOptionsPaletteBytes);
  if (reading && !stream->Failed()) {
    // One alpha above 128 shows that the palette already uses the full range, so it stays as it
    // is. Otherwise all entries are stretched by 2a - 1: 128 becomes 255, 64 becomes 127, and 0
    // gives -1, which is clamped to 0.
    bool anyHighAlpha = false;
    for (int i = 0; i < kOptionsPaletteBytes / 4; ++i)
      anyHighAlpha = anyHighAlpha || paletteBytes[i * 4 + 3] > kOptionsOldAlphaMax;
    if (!anyHighAlpha) {
      for (int i = 0; i < kOptionsPaletteBytes / 4; ++i) {
        uint8_t& alpha = paletteBytes[i * 4 + 3];
        alpha = uint8_t(std::clamp(2 * int(alpha) - 1, 0, 255));
      }
    }
  }
  if (texture != nullptr) {
    // The bytes may have gone straight into the texture's memory, so the update ends only after
    // the alphas are done. The result of the matching begin call is passed back here.
    texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(texture, prepared);
  }
  // The placeholder belongs to this call, so it is destroyed here, while a texture passed in by
  // the caller is left alone.
  if (placeholder != nullptr) {
    if (_pGfx != nullptr) _pGfx->Destroy(placeholder);
    return nullptr;
  }
  // A texture whose data broke off is destroyed here, so the caller gets either a fully read one
  // or null.
  if (reading && stream->Failed() && texture != nullptr) {
    if (_pGfx != nullptr) _pGfx->Destroy(texture);
    return nullptr;
  }
  // Only reading returns a texture, and it passes to the caller; writing returns null.
  return reading ? texture : nullptr;
}

uint32_t OptionsRecon::CurrentBuildVersion() {
  return MemoryCardCache::GetCurrentBuildVerNum(0x42, 8, 9, 0);
}

bool OptionsRecon::BuildConfigBlock(uint8_t* block) {
  // The record is usually shorter than the body and the checksum covers the whole body, so the
  // rest is zeroed to give the same block for the same record.
  std::memset(block + kConfigBodyOffset, 0, kConfigBodySize);
  Memory::HandleNode* packed = ReconSaveObject(this, kRecordType, kRecordVersion);
  const uint32_t size = Memory::HGetSize(packed);
  // A record that does not fit the block is not cut: the block is refused.
  const bool fits = packed != nullptr && size <= kConfigBodySize;
  if (fits && size != 0) std::memcpy(block + kConfigBodyOffset, Memory::HLock(packed), size);
  // The packed record is freed before the size verdict is acted on, so a refused block does not
  // leak it.
  Memory::HFree(packed);
  if (!fits) return false;
  // The checksum must come after the copy, as it covers the body's final bytes. The version word
  // is written separately and checked by its own comparison.
  OptionsPutBE32(block, EChecksum::Compute(block + kConfigBodyOffset, int(kConfigBodySize)));
  OptionsPutBE32(block + 4, CurrentBuildVersion());
  return true;
}

bool OptionsRecon::WriteOut() {
  // The summary is gathered first because BuildConfigBlock streams whatever m_loadGameData holds
  // at that moment.
  CollectLoadGameData();
  std::unique_ptr<uint8_t[]> block(new uint8_t[kConfigBlockSize]());
  bool result = false;
  if (BuildConfigBlock(block.get())) {
    NghResFile* file = GetNghResFile();
    MemoryCardCache* cache = file != nullptr ? file->GetMemoryCardCache() : nullptr;
    result = cache != nullptr && cache->PutConfig(block.get(), kConfigBlockSize);
  }
  OptionsFlushInput();
  return result;
}

int OptionsRecon::ReadConfigBlock(const uint8_t* block) {
  const uint32_t stored = OptionsGetBE32(block);
  const uint8_t* body = block + kConfigBodyOffset;
  // The checksum may match over either of two lengths, the present body or the shorter one of the
  // old block size, so blocks of both sizes are accepted.
  const bool sound =
      stored == EChecksum::Compute(body, int(kConfigBodySize)) ||
      stored == EChecksum::Compute(body, int(kOldConfigBlockSize - kConfigBodyOffset));
  const ZEMCheats& cheats = _globals.GetCheatRecord();
  // The build version must be equal, not just older, unless the cheat switches this check off.
  const bool versionMatches =
      OptionsGetBE32(block + 4) == CurrentBuildVersion() || cheats.dont_check_savegame_version;
  if (!sound || !versionMatches) return kBadConfig;
  // The record unpacks into a fresh one over the body alone, so a damaged record changes nothing.
  Memory::HandleNode handle{kConfigBodySize, const_cast<uint8_t*>(body), false, nullptr};
  OptionsRecon fresh;
  // Starting from the current settings means that what the record does not carry, such as
  // m_tutorialFilter or m_optionByte17, survives the copy back.
  fresh.CopySettingsFrom(*this);
  int version = 0;
  if (!ReconLoadObject(&fresh, &handle, kRecordType, &version)) return kBadConfig;
  // If the load above fails, this is not reached, and the destructor of the fresh record releases
  // the thumbnails it had read.
  AdoptStreamed(fresh, version);
  return 1;
}

int OptionsRecon::ReadIn(const MemoryDevicePort_t& port, bool flag) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[kConfigBlockSize]());
  NghResFile* file = GetNghResFile();
  MemoryCardCache* cache = file != nullptr ? file->GetMemoryCardCache() : nullptr;
  // The result is 0 when no block could be fetched, 1 when its contents were adopted and
  // kBadConfig when the block was refused.
  int result = cache != nullptr && cache->GetConfig(block.get(), kConfigBlockSize, port, flag) ? 1
                                                                                               : 0;
  if (result == 1) result = ReadConfigBlock(block.get());
  OptionsFlushInput();
  return result;
}

void OptionsRecon::CopySettingsFrom(const OptionsRecon& other) {
  // The family summary is left out on purpose of ownership: it holds shader references, and copied
  // pointers would be released by both records. A new setting must be added here, or a load would
  // lose it.
  m_freeWill = other.m_freeWill;
  m_classicFreeWill = other.m_classicFreeWill;
  m_rumble = other.m_rumble;
  m_optionFlag4 = other.m_optionFlag4;
  m_optionFlag5a = other.m_optionFlag5a;
  m_optionFlag5b = other.m_optionFlag5b;
  m_optionFlag6 = other.m_optionFlag6;
  m_cameraOptionA = other.m_cameraOptionA;
  m_effectsVolume = other.m_effectsVolume;
  m_musicVolume = other.m_musicVolume;
  m_thirdVolume = other.m_thirdVolume;
  m_screenOffsetX = other.m_screenOffsetX;
  m_screenOffsetY = other.m_screenOffsetY;
  m_cameraOptionB = other.m_cameraOptionB;
  m_voiceVolume = other.m_voiceVolume;
  m_oldEffectsVolume = other.m_oldEffectsVolume;
  m_directControlSpeed = other.m_directControlSpeed;
  m_optionByte17 = other.m_optionByte17;
  m_secondSpeed = other.m_secondSpeed;
  m_secondSpeedFlag = other.m_secondSpeedFlag;
  m_optionWord = other.m_optionWord;
  m_optionFlag20a = other.m_optionFlag20a;
  m_optionFlag20b = other.m_optionFlag20b;
  m_tutorialsPlayed = other.m_tutorialsPlayed;
  m_tutorialFilter = other.m_tutorialFilter;
  std::copy(std::begin(other.m_tutorialStamps), std::end(other.m_tutorialStamps),
            std::begin(m_tutorialStamps));
}

void OptionsRecon::AdoptStreamed(OptionsRecon& fresh, int version) {
  CopySettingsFrom(fresh);
  // Older records have no family summary, so the present one stays. After the swap the fresh
  // record holds the previous shaders and releases them when it is destroyed.
  if (version >= kOptionsTutorialWordsVersion) m_loadGameData.Swap(fresh.m_loadGameData);
}

void OptionsRecon::CollectLoadGameData() {
  LoadGameData& data = m_loadGameData;
  // Resetting before the lookups means that without a selected family the record is written with
  // no members and zero fields, not with an earlier family.
  data.Reset();
  Neighborhood* hood = GetNeighborhood();
  Family* family = hood != nullptr ? hood->GetFamily(_gd.GetSelectedFamily()) : nullptr;
  if (family == nullptr) return;
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    const Neighbor* record = member != nullptr ? hood->FindNeighborByGUID(member->guid) : nullptr;
    // A member without a record is skipped before either list grows, which keeps names and GUIDs
    // at matching indices.
    if (record == nullptr) continue;
    const ObjSelector* selector = record->GetSelector();
    // A record without a selector still gets an entry with an empty name, so its GUID has a
    // partner.
    data.m_memberNames.push_back(selector != nullptr ? selector->GetUserName() : BString2());
    data.m_memberGUIDs.push_back(uint32_t(record->GetGUID()));
  }
  unsigned short name[256] = {};
  StringBuffer2 buffer(name, 256);
  family->GetName(&buffer);
  data.m_familyName = name;
  data.m_funds = family->GetFunds();
  data.m_houseNumber = uint8_t(family->GetHouseNumber());
  using Qv::StdC::DateTime;
  const DateTime now(DateTime::kTimeFrameLocal);
  data.m_dayOfMonth = uint8_t(now.GetParameter(DateTime::kParameterDayOfMonth));
  data.m_month = uint8_t(now.GetParameter(DateTime::kParameterMonth));
  data.m_year = uint16_t(now.GetParameter(DateTime::kParameterYear));
  data.m_hour = uint8_t(now.GetParameter(DateTime::kParameterHour));
  data.m_minute = uint8_t(now.GetParameter(DateTime::kParameterMinute));
  data.m_second = uint8_t(now.GetParameter(DateTime::kParameterSecond));
  data.m_dayOfYear = uint16_t(now.GetParameter(DateTime::kParameterDayOfYear));
}

void OptionsRecon::SetTutorialPlayed(int t, bool played) {
  // The bits live in one 64-bit word, so kTutorialCount must not exceed 64. Indices outside the
  // range are ignored.
  if (t < 0 || t >= kTutorialCount) return;
  if (!played) {
    // The 64-bit 1 is needed for indices from 32 up, where shifting a plain int would be
    // undefined. The stamp keeps its old time, but WasTutorialDisplayedSince tests the bit first.
    m_tutorialsPlayed &= ~(uint64_t(1) << t);
    return;
  }
  m_tutorialsPlayed |= uint64_t(1) << t;
  if (t < kTutorialStampCount) m_tutorialStamps[t] = GameTime::Now().GetSecondsSinceEpoch();
}

bool OptionsRecon::GetTutorialPlayed(int t) const {
  if (t < 0 || t >= kTutorialCount) return false;
  // A nonzero filter makes every valid tutorial count as played without touching the stored bits.
  return (m_tutorialsPlayed & (uint64_t(1) << t)) != 0 || m_tutorialFilter != 0;
}

int32_t OptionsRecon::GetTutorialStamp(int t) const {
  // A result of 0 stands for no stamp: the index has no slot, or the slot was never set.
  return t >= 0 && t < kTutorialStampCount ? m_tutorialStamps[t] : 0;
}

bool OptionsRecon::WasTutorialDisplayedSince(int t, int seconds) const {
  if (!GetTutorialPlayed(t)) return false;
  // The distance counts in both directions, so a clock set back does not make an old stamp look
  // recent. With a stamp of 1000 and 60 seconds, a time of 1050 gives true, while 940 gives a
  // distance of 60 and false.
  const int64_t delta = int64_t(GameTime::Now().GetSecondsSinceEpoch()) - GetTutorialStamp(t);
  return (delta < 0 ? -delta : delta) < seconds;
}
