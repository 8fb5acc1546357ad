/*
 * Checks a movie image, turns it in place into a table of characters with resolved byte-code, and
 * can undo that so the image is as before. The image links its records by byte offsets, so reads
 * go through bounds-checked helpers instead of pointers laid over it. Resolve runs Check first,
 * then Fixup, which builds the host-allocated arrays, the timelines and the byte-code. Link comes
 * later, once the import files are there, and joins imports, morph ends and font glyphs through
 * the table. Release takes everything down, both for Unresolve and for a Resolve that failed
 * halfway.
 */
#include "ui/player/KelMovieImage.h"

#include <cstring>
#include <new>

#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValue.h"

namespace {

// The bytes a record of each kind needs, from its start.
uint32_t KelCharacterRecordSize(int32_t type) {
  // The sizes cover the words that are read later. A morph needs 16 because its two ids are at 8
  // and 12, and static text needs 56 because its record table's count and offset are at 48 and 52.
  // Other kinds need just the first 8 bytes.
  switch (type) {
    case kKelCharShape:
      return 28;
    case kKelCharDynamicText:
      return 60;
    case kKelCharFont:
    case kKelCharSprite:
      return 20;
    case kKelCharImage:
      return 12;
    case kKelCharMorph:
      return 16;
    case kKelCharAnimation:
      return kKelAnimationBodySize;
    case kKelCharStaticText:
      return 56;
    default:
      return 8;
  }
}

uint32_t KelControlRecordSize(int32_t type) {
  // Follows the same idea: an init action needs 12 bytes for its id at 4 and its stream at 8,
  // while an unlisted kind is read no further than its type word.
  switch (type) {
    case kKelControlFrameAction:
    case kKelControlFrameLabel:
    case kKelControlRemoveObject:
    case kKelControlBackgroundColour:
      return 8;
    case kKelControlPlaceObject:
      return kKelPlaceControlSize;
    case kKelControlInitAction:
      return 12;
    default:
      return 4;
  }
}

void KelMovieTrace(const char* what, uint32_t offset) {
  if (gKelFuncs.trace) gKelFuncs.trace("movie image refused: %s at 0x%x\n", what, offset);
}

// Allocates through the host and constructs every element with T(), so numbers start at 0 and
// pointers at null whatever the host's memory held. A count of 0 also gives null, so a caller must
// not take null for a failure without looking at the count.
template <class T>
T* KelHostArray(int count) {
  if (count <= 0 || !gKelFuncs.allocate) return nullptr;
  void* block = gKelFuncs.allocate((unsigned long)(sizeof(T)) * (unsigned long)(count));
  if (!block) return nullptr;
  T* array = static_cast<T*>(block);
  for (int i = 0; i < count; ++i) new (&array[i]) T();
  return array;
}

// The count must be the one the array was made with, since that many destructors run. The pointer
// is passed by reference and set to null, so a second call does nothing.
template <class T>
void KelFreeHostArray(T*& array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) array[i].~T();
  if (gKelFuncs.free) gKelFuncs.free(array);
  array = nullptr;
}

}  // namespace

// Comparing the offset first keeps size - offset from wrapping. The length is 64 bits wide so that
// a large count times a record size is not cut off. With size 100, offset 96 and length 4 pass,
// and offset 97 fails because 3 bytes are left. An empty range at the very end passes.
bool KelImageRange(uint32_t size, uint32_t offset, uint64_t length) {
  return offset <= size && uint64_t(size - offset) >= length;
}

// The terminating zero has to lie within the image too, otherwise reading the string would run
// past its end.
bool KelImageString(const uint8_t* base, uint32_t size, uint32_t offset) {
  return offset < size && std::memchr(base + offset, 0, size - offset) != nullptr;
}

// ---- KelCharacter ----

const uint8_t* KelCharacter::Record() const {
  // A character with its own record does not touch the image; one without needs its movie to be
  // set.
  return ownRecord ? ownRecord : movie->GetImage() + offset;
}
uint32_t KelCharacter::Word(uint32_t at) const {
  // The sum is made in 64 bits so that an offset near the top of the range cannot wrap round and
  // pass. In a record of 12 bytes, offset 8 is read and offset 9 gives 0.
  if (ownRecord) return uint64_t(at) + 4 <= ownRecordSize ? KelReadU32(ownRecord + at) : 0;
  return movie->Word(offset + at);
}

// ---- KelMovie ----

KelMovie::KelMovie(KelCharacterAnimation* owner, uint32_t offset)
    : m_owner(owner), m_offset(offset) {
  // Count and table offset are copied here, so byte-code resolution rewriting the image later
  // cannot change how many frames this timeline has.
  m_frameCount = int32_t(owner->Word(offset));
  m_frameTable = owner->Word(offset + 4);
}

// Covers a timeline that is deleted without unresolve; after unresolve the pointer is null and
// nothing is left to do.
KelMovie::~KelMovie() {
  if (m_labels) {
    m_labels->DestroyGCPointers();
    delete m_labels;
  }
}

// A frame outside the timeline has no controls. The table is checked again on every call, so the
// count is either fully backed by the image or 0.
int KelMovie::GetControlCount(int frame) const {
  if (frame < 0 || frame >= m_frameCount) return 0;
  return m_owner->Table(m_frameTable + kKelFrameSize * uint32_t(frame), 4, nullptr);
}

// Neither argument is checked here: callers keep i below GetControlCount for the same frame.
uint32_t KelMovie::GetControl(int frame, int i) const {
  const uint32_t table = m_owner->Word(m_frameTable + kKelFrameSize * uint32_t(frame) + 4);
  return m_owner->Word(table + 4 * uint32_t(i));
}

// Frames are numbered from 0, so -1 stands for an unknown label, a null name or a timeline that
// has not been resolved.
int KelMovie::labelToFrame(const QvStringC* label) const {
  if (!label || !m_labels) return -1;
  KelValue* frame = m_labels->Lookup(label);
  return frame ? frame->toInteger() : -1;
}

// Walks the frames in order and maps each label to the frame number it stands in. Fixup calls this
// before the byte-code is resolved, so the labels are read from an image whose item slots are
// still untouched.
bool KelMovie::resolve() {
  m_labels = new KelNativeHash(2);
  if (!m_labels) return false;
  for (int frame = 0; frame < m_frameCount; ++frame) {
    for (int i = 0; i < GetControlCount(frame); ++i) {
      const uint32_t control = GetControl(frame, i);
      if (int32_t(m_owner->Word(control)) == kKelControlFrameLabel) {
        const QvStringC label(m_owner->Text(m_owner->Word(control + 4)));
        m_labels->Set(&label, KelInteger::Create(frame));
      }
    }
  }
  return true;
}

void KelMovie::unresolve() {
  // Init actions that ran get their positive sprite id back.
  for (int frame = 0; frame < m_frameCount; ++frame) {
    for (int i = 0; i < GetControlCount(frame); ++i) {
      const uint32_t control = GetControl(frame, i);
      if (int32_t(m_owner->Word(control)) != kKelControlInitAction) continue;
      const int32_t id = int32_t(m_owner->Word(control + 4));
      // A negative id marks an action that ran, so -5 is written back as 5. Negating in 64 bits
      // avoids overflow for the lowest int, whose word comes out unchanged.
      if (id < 0) m_owner->SetWord(control + 4, uint32_t(-int64_t(id)));
    }
  }
  if (m_labels) {
    m_labels->DestroyGCPointers();
    delete m_labels;
    // Cleared because the destructor would otherwise delete the hash a second time.
    m_labels = nullptr;
  }
}

// ---- KelCharacterAnimation ----

KelCharacterAnimation::KelCharacterAnimation(uint8_t* image, uint32_t imageSize, uint32_t main)
    : m_image(image), m_imageSize(imageSize), m_main(main) {
  // The action image refers to the same bytes as m_image, so what stream resolution writes is what
  // Word reads.
  m_actions.base = image;
  m_actions.size = imageSize;
}

KelCharacterAnimation::~KelCharacterAnimation() = default;

// Reads and writes are checked against the image at every use: item slots of the byte-code are
// rewritten at resolution, and a damaged image may lay them over the records checked before.
uint32_t KelCharacterAnimation::Word(uint32_t offset) const {
  // A read outside the image gives 0, which a caller cannot tell from a stored 0. For counts and
  // optional offsets that means nothing there.
  return KelImageRange(m_imageSize, offset, 4) ? KelReadU32(m_image + offset) : 0;
}
void KelCharacterAnimation::SetWord(uint32_t offset, uint32_t value) {
  // A write outside the image is dropped without a report.
  if (KelImageRange(m_imageSize, offset, 4)) KelWriteU32(m_image + offset, value);
}
const char* KelCharacterAnimation::String(uint32_t offset) const {
  // Offset 0 means there is no string and gives null, while a bad offset gives an empty string.
  // Callers that need no such distinction use Text, which turns both into an empty string.
  if (!offset) return nullptr;
  if (!KelImageString(m_image, m_imageSize, offset)) return "";
  return reinterpret_cast<const char*>(m_image + offset);
}
const char* KelCharacterAnimation::Text(uint32_t offset) const {
  const char* text = String(offset);
  return text ? text : "";
}
// Reads a count and, in the next word, the offset of its records. The result is 0 when the count
// is not positive, the offset is not a multiple of 4 or the records do not fit: 3 records of 8
// bytes need 24 bytes from the start. In that case the output offset is left untouched.
int KelCharacterAnimation::Table(uint32_t at, uint32_t recordSize, uint32_t* table) const {
  const int32_t count = int32_t(Word(at));
  const uint32_t start = Word(at + 4);
  if (count <= 0 || (start & 3) || !KelImageRange(m_imageSize, start, uint64_t(count) * recordSize))
    return 0;
  if (table) *table = start;
  return count;
}

int KelCharacterAnimation::GetStageWidth() const { return int32_t(Word(m_main + 28)); }
int KelCharacterAnimation::GetStageHeight() const { return int32_t(Word(m_main + 32)); }
int KelCharacterAnimation::GetFramePeriod() const { return int32_t(Word(m_main + 36)); }

int KelCharacterAnimation::GetSwfVersion() const {
  // The version is the single digit after a colon at byte 8, so ':' followed by '7' gives 7.
  // Without the colon, or with fewer than 10 bytes, it is 6.
  if (m_imageSize >= 10 && m_image[8] == ':') return m_image[9] - '0';
  return 6;
}

KelCharacter* KelCharacterAnimation::GetCharacter(int id) const {
  // Null stands for an id out of range as well as for an empty slot. After Link the character may
  // belong to another movie.
  return id >= 0 && id < m_characterCount ? m_table[id] : nullptr;
}

const char* KelCharacterAnimation::GetImportMovieName(int i) const {
  // An import record holds the movie name at 0, the export name at 4 and the local character id at
  // 8. The index is not checked here; callers stay below m_importCount.
  return Text(Word(m_importTable + kKelImportSize * uint32_t(i)));
}
const char* KelCharacterAnimation::GetImportExportName(int i) const {
  return Text(Word(m_importTable + kKelImportSize * uint32_t(i) + 4));
}
int KelCharacterAnimation::GetImportCharacterId(int i) const {
  return int32_t(Word(m_importTable + kKelImportSize * uint32_t(i) + 8));
}
KelFile* KelCharacterAnimation::GetImportFile(int i) const {
  // Null if the index is out of range or no file is held for that import.
  return m_importFiles && i >= 0 && i < m_importCount ? m_importFiles[i].Get() : nullptr;
}
const char* KelCharacterAnimation::GetExportName(int i) const {
  return Text(Word(m_exportTable + kKelExportSize * uint32_t(i)));
}
int32_t KelCharacterAnimation::GetExportId(int i) const {
  // The id may be negative, which marks an export whose class definition ran, so lookups take its
  // absolute value.
  return int32_t(Word(m_exportTable + kKelExportSize * uint32_t(i) + 4));
}
void KelCharacterAnimation::SetExportId(int i, int32_t id) {
  // This changes the image itself; Release puts the positive id back when asked to restore.
  SetWord(m_exportTable + kKelExportSize * uint32_t(i) + 4, uint32_t(id));
}

// Compares pointers, so an imported character is found under its id in this movie, not under the
// id in its home movie. The lowest matching id is returned.
int KelCharacterAnimation::UnmapCharacter(const KelCharacter* character) const {
  for (int id = 0; id < m_characterCount; ++id) {
    if (m_table[id] == character) return id;
  }
  return -1;
}

// Despite the name this gives the index of the import, so 0 is a hit and -1 means that the id is
// not imported.
int KelCharacterAnimation::IsImport(int id) const {
  for (int i = 0; i < m_importCount; ++i) {
    if (GetImportCharacterId(i) == id) return i;
  }
  return -1;
}

// The match is exact in case and the first export of that name decides, even if its id leads to no
// character.
KelCharacter* KelCharacterAnimation::FindExport(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < m_exportCount; ++i) {
    if (std::strcmp(GetExportName(i), name) != 0) continue;
    const int64_t id = GetExportId(i);
    return GetCharacter(int(id < 0 ? -id : id));
  }
  return nullptr;
}

// Gives the id under which the imported character is known in its own movie, not here. The result
// is -1 if the file or its main character is not there, the name is not exported or the id lies
// outside the other movie's table.
int KelCharacterAnimation::GetIDFromImportFile(int importIndex) const {
  KelFile* file = GetImportFile(importIndex);
  const KelCharacterAnimation* other = file ? file->GetMainCharacter() : nullptr;
  if (!other) return -1;
  const char* name = GetImportExportName(importIndex);
  for (int i = 0; i < other->m_exportCount; ++i) {
    if (std::strcmp(other->GetExportName(i), name) != 0) continue;
    const int64_t id = other->GetExportId(i);
    const int64_t absolute = id < 0 ? -id : id;
    return absolute < other->m_characterCount ? int(absolute) : -1;
  }
  return -1;
}

bool KelCharacterAnimation::CheckRange(uint32_t offset, uint64_t length, const char* what) const {
  // Offsets must also be multiples of 4, so a range that fits but is misaligned is refused.
  if ((offset & 3) == 0 && KelImageRange(m_imageSize, offset, length)) return true;
  KelMovieTrace(what, offset);
  return false;
}

// A negative count is refused, and a count of 0 passes without a look at the offset. The two words
// at the given place must have been range-checked by the caller: Word gives 0 for an unreadable
// count, which would pass as an empty table.
bool KelCharacterAnimation::CheckTable(uint32_t at, uint32_t recordSize, const char* what) const {
  const int32_t count = int32_t(Word(at));
  if (count < 0) {
    KelMovieTrace(what, at);
    return false;
  }
  return count == 0 || CheckRange(Word(at + 4), uint64_t(count) * recordSize, what);
}

bool KelCharacterAnimation::CheckText(uint32_t offset, bool required, const char* what) const {
  // Offset 0 means that the text is absent, which is fine for optional names but not for labels,
  // imports and exports.
  if (offset == 0 && !required) return true;
  if (offset != 0 && KelImageString(m_image, m_imageSize, offset)) return true;
  KelMovieTrace(what, offset);
  return false;
}

// Streams are listed in walk order (counted first, then recorded): resolution and unresolution
// use this list, so both see the same streams whatever the item slots overwrite.
void KelCharacterAnimation::NoteStream(uint32_t offset) {
  if (!offset) return;
  // While m_streams is null the call just counts; in the second pass the same count serves as the
  // index to store at. Nothing writes to the image between the passes, so the second stores
  // exactly as many offsets as were counted.
  if (m_streams) m_streams[m_streamCount] = offset;
  ++m_streamCount;
}

bool KelCharacterAnimation::CheckControl(uint32_t control) {
  // The type word must be readable before it can say how long the whole record has to be.
  if (!CheckRange(control, 4, "control")) return false;
  const int32_t type = int32_t(Word(control));
  if (!CheckRange(control, KelControlRecordSize(type), "control")) return false;
  if (type == kKelControlFrameLabel && !CheckText(Word(control + 4), true, "label")) return false;
  if (type == kKelControlFrameAction) NoteStream(Word(control + 4));
  if (type == kKelControlInitAction) NoteStream(Word(control + 8));
  if (type == kKelControlPlaceObject) {
    if (!CheckText(Word(control + kKelPlaceName), false, "instance name")) return false;
    const uint32_t set = Word(control + kKelPlaceClipActions);
    // The 8 bytes of the header are checked first because CheckTable reads the count and offset
    // from them without a range check of its own.
    if (set && (!CheckRange(set, 8, "clip actions") ||
                !CheckTable(set, kKelEventActionBlockSize, "clip actions"))) {
      return false;
    }
    for (int r = 0, n = set ? int32_t(Word(set)) : 0; r < n; ++r) {
      // The stream offset is the third word of each event block. Blocks are walked in table order,
      // which fixes their place in the stream list.
      NoteStream(Word(Word(set + 4) + kKelEventActionBlockSize * uint32_t(r) + 8));
    }
  }
  return true;
}

bool KelCharacterAnimation::CheckTimeline(uint32_t movie) {
  // Works from the outside in: the frame table is proven before its frames are read, and each
  // frame's control table before its controls. A frame record is itself a count and an offset, so
  // the same table check serves both levels.
  if (!CheckTable(movie, kKelFrameSize, "frame table")) return false;
  const int frames = int32_t(Word(movie));
  for (int f = 0; f < frames; ++f) {
    const uint32_t frame = Word(movie + 4) + kKelFrameSize * uint32_t(f);
    if (!CheckTable(frame, 4, "control table")) return false;
    const int controls = int32_t(Word(frame));
    for (int c = 0; c < controls; ++c) {
      if (!CheckControl(Word(Word(frame + 4) + 4 * uint32_t(c)))) return false;
    }
  }
  return true;
}

bool KelCharacterAnimation::CheckCharacter(int id, uint32_t record) {
  if (!CheckRange(record, 8, "character")) return false;
  const int32_t type = int32_t(Word(record));
  if (!CheckRange(record, KelCharacterRecordSize(type), "character")) return false;
  // Check makes sure that character 0 is the main one, so an animation under another id would be a
  // second main character and is refused.
  if (type == kKelCharAnimation && id != 0) {
    KelMovieTrace("second main character", record);
    return false;
  }
  switch (type) {
    case kKelCharDynamicText:
      return CheckText(Word(record + 52), false, "initial text") &&
             CheckText(Word(record + 56), false, "variable name");
    case kKelCharFont:
      return CheckText(Word(record + 8), false, "font name") &&
             CheckTable(record + 12, 4, "glyphs");
    case kKelCharSprite:
    case kKelCharAnimation:
      return CheckTimeline(record + 8);
    case kKelCharStaticText: {
      if (!CheckTable(record + 48, kKelStaticTextRecordSize, "text records")) return false;
      const int records = int32_t(Word(record + 48));
      for (int r = 0; r < records; ++r) {
        const uint32_t at = Word(record + 52) + kKelStaticTextRecordSize * uint32_t(r);
        // Each text record has a glyph table of its own at byte 48, which can be looked at once
        // the records themselves are known to lie in the image.
        if (!CheckTable(at + 48, 4, "glyph entries")) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool KelCharacterAnimation::CheckImportsAndExports(int characterCount) const {
  if (!CheckTable(m_main + 40, kKelImportSize, "import table") ||
      !CheckTable(m_main + 48, kKelExportSize, "export table")) {
    return false;
  }
  for (int i = 0, n = int32_t(Word(m_main + 40)); i < n; ++i) {
    const uint32_t import = Word(m_main + 44) + kKelImportSize * uint32_t(i);
    // Id 0 belongs to the main character and cannot be replaced by an import. The upper bound
    // keeps the id inside the character table that Link writes to.
    const int32_t id = int32_t(Word(import + 8));
    if (!CheckText(Word(import), true, "import name") ||
        !CheckText(Word(import + 4), true, "import") || id < 1 || id >= characterCount) {
      KelMovieTrace("import", import);
      return false;
    }
  }
  // Just the names are checked for exports; their ids are compared with the table size when an
  // export is looked up.
  for (int i = 0, n = int32_t(Word(m_main + 48)); i < n; ++i) {
    if (!CheckText(Word(Word(m_main + 52) + kKelExportSize * uint32_t(i)), true, "export name")) {
      return false;
    }
  }
  return true;
}

bool KelCharacterAnimation::Check(const uint8_t* constFile, uint32_t constSize) {
  // Resolve runs this twice, and each pass has to count its streams from 0.
  m_streamCount = 0;
  if (!CheckRange(m_main, kKelAnimationBodySize, "main character") ||
      int32_t(Word(m_main)) != kKelCharAnimation) {
    KelMovieTrace("main character kind", m_main);
    return false;
  }
  if (!constFile || constSize < kKelConstFileTableWord + 4) {
    KelMovieTrace("constant file", 0);
    return false;
  }
  // The order of the conditions matters: the first entry is read after the table is known to fit
  // and to hold at least one. That entry must be the main character itself.
  if (!CheckTable(m_main + 20, 4, "character table") || int32_t(Word(m_main + 20)) < 1 ||
      Word(Word(m_main + 24)) != m_main) {
    KelMovieTrace("character table", m_main + 20);
    return false;
  }
  const int count = int32_t(Word(m_main + 20));
  const uint32_t characters = Word(m_main + 24);
  for (int id = 0; id < count; ++id) {
    const uint32_t record = Word(characters + 4 * uint32_t(id));
    // A zero entry is an empty slot, not an error; Link can fill it with an import.
    if (record && !CheckCharacter(id, record)) return false;
  }
  return CheckImportsAndExports(count);
}

KelCharacterAnimation* KelCharacterAnimation::Resolve(uint8_t* image, uint32_t imageSize,
                                                      const uint8_t* constFile, uint32_t constSize,
                                                      void* userData, KelLoader* loader) {
  if (!image || !constFile || constSize < kKelConstMainCharacterWord + 4) {
    KelMovieTrace("no constant file", 0);
    return nullptr;
  }
  // The constant file, not the image, says where the main character's record is; Check then proves
  // that this offset is usable.
  const uint32_t main = KelReadU32(constFile + kKelConstMainCharacterWord);
  auto* movie = new KelCharacterAnimation(image, imageSize, main);
  if (!movie) return nullptr;
  bool checked = movie->Check(constFile, constSize);
  // The first pass has counted the streams without storing them. Now that the array exists, the
  // second pass records their offsets; with no streams it is skipped.
  if (checked && movie->m_streamCount > 0) {
    movie->m_streams = KelHostArray<uint32_t>(movie->m_streamCount);
    checked = movie->m_streams && movie->Check(constFile, constSize);
  }
  if (!checked || !movie->Fixup(constFile, constSize, userData, loader)) {
    // Release must come before the delete, since it undoes the streams resolved so far and frees
    // the host arrays, which the defaulted destructor does not do. The caller gets null and its
    // image back.
    movie->Release(true);
    delete movie;
    return nullptr;
  }
  return movie;
}

bool KelCharacterAnimation::Fixup(const uint8_t* constFile, uint32_t constSize, void* userData,
                                  KelLoader* loader) {
  m_characterCount = int32_t(Word(m_main + 20));
  m_importCount = int32_t(Word(m_main + 40));
  m_exportCount = int32_t(Word(m_main + 48));
  m_characters = KelHostArray<KelCharacter>(m_characterCount);
  m_table = KelHostArray<KelCharacter*>(m_characterCount);
  if (m_importCount) m_importFiles = KelHostArray<KelSharedPtr<KelFile>>(m_importCount);
  // A null import array counts as a failure only if there are imports, because an array of 0
  // elements is null too.
  if (!m_characters || !m_table || (m_importCount && !m_importFiles)) {
    KelMovieTrace("no memory", 0);
    return false;
  }
  m_importTable = Word(m_main + 44);
  m_exportTable = Word(m_main + 52);
  const uint32_t characters = Word(m_main + 24);
  for (int id = 0; id < m_characterCount; ++id) {
    const uint32_t record = Word(characters + 4 * uint32_t(id));
    // An empty slot leaves its entry without a movie pointer, which is how Release later knows to
    // pass over it.
    if (!record) continue;
    KelCharacter& c = m_characters[id];
    c.offset = record;
    c.type = int32_t(Word(record));
    c.id = id;
    c.movie = this;
    m_table[id] = &c;
    switch (c.type) {
      case kKelCharShape:
        if (gKelFuncs.loadRenderingUnit) c.unit = gKelFuncs.loadRenderingUnit(userData, id);
        break;
      case kKelCharImage:
        if (gKelFuncs.loadTexture) c.texture = gKelFuncs.loadTexture(userData, id);
        break;
      case kKelCharSprite:
      case kKelCharAnimation:
        c.timeline = new KelMovie(this, record + 8);
        if (!c.timeline || !c.timeline->resolve()) return false;
        break;
      default:
        break;
    }
  }
  // One counter runs on through all streams. Release starts its own at 0 and walks the same list
  // in the same order.
  uint32_t counter = 0;
  m_resolvedStreams = 0;
  for (int i = 0; i < m_streamCount; ++i) {
    // Counted before the attempt, so a stream that fails partway is undone as well: if the second
    // of three fails, Release goes over two.
    ++m_resolvedStreams;
    if (!KelResolveStream(m_actions, m_streams[i], constFile, constSize, counter)) {
      KelMovieTrace("byte-code", m_streams[i]);
      return false;
    }
  }
  // Import files are requested last, when nothing can fail any more, so a refused movie loads
  // none. Without a loader the entries stay empty.
  for (int i = 0; i < m_importCount; ++i) {
    if (loader) m_importFiles[i] = loader->Load(QvStringC(GetImportMovieName(i)));
  }
  return true;
}

void KelCharacterAnimation::ReleaseImportFiles() {
  // Lets go of the files but keeps the array, so GetImportFile gives null from here on and another
  // Link would empty the imported slots.
  for (int i = 0; m_importFiles && i < m_importCount; ++i) m_importFiles[i].Reset();
}

// Imports go into the table first, because morph ends and glyphs are then looked up in it and may
// themselves be imported. A file or export that is not found leaves the slot null.
void KelCharacterAnimation::Link(void* userData) {
  for (int i = 0; i < m_importCount; ++i) {
    KelFile* file = GetImportFile(i);
    const int id = GetImportCharacterId(i);
    if (id < 1 || id >= m_characterCount) continue;
    m_table[id] = file ? file->FindExport(GetImportExportName(i)) : nullptr;
  }
  for (int id = 0; id < m_characterCount; ++id) {
    KelCharacter* c = m_table[id];
    // Passes over imported characters: they belong to another movie, and their ids and offsets
    // refer to that movie's table and image.
    if (!c || c->movie != this || c->id != id) continue;
    if (c->type == kKelCharImage && gKelFuncs.bindTexture) {
      gKelFuncs.bindTexture(userData, id, c->texture);
    } else if (c->type == kKelCharMorph) {
      c->start = GetCharacter(int32_t(c->Word(8)));
      c->end = GetCharacter(int32_t(c->Word(12)));
    } else if (c->type == kKelCharFont) {
      // Each glyph id becomes its character table entry, so a glyph may be imported.
      uint32_t table = 0;
      const int count = Table(c->offset + 12, 4, &table);
      // The glyph array is made once and kept, so a repeated Link just looks the entries up again,
      // for example after an import has arrived.
      if (!c->glyphs && count > 0) {
        c->glyphs = KelHostArray<KelCharacter*>(count);
        c->glyphCount = c->glyphs ? count : 0;
      }
      for (int g = 0; g < c->glyphCount; ++g) {
        c->glyphs[g] = GetCharacter(int32_t(Word(table + 4 * uint32_t(g))));
      }
    }
  }
}

// With restore set, the changes made to the image are undone as well as the memory freed. Copes
// with a movie that stopped partway through Fixup, which is why arrays and entries are tested
// before use.
void KelCharacterAnimation::Release(bool restore) {
  uint32_t counter = 0;
  for (int i = 0; restore && i < m_resolvedStreams; ++i) {
    // Has to happen while m_streams still exists, as the next step frees the list.
    KelUnresolveStream(m_actions, m_streams[i], counter);
  }
  m_resolvedStreams = 0;
  KelFreeHostArray(m_streams, m_streamCount);
  for (int id = 0; m_characters && id < m_characterCount; ++id) {
    KelCharacter& c = m_characters[id];
    if (!c.movie) continue;
    if (c.timeline) {
      // Puts init action ids back in the image, which needs the timeline, so it comes before the
      // delete.
      if (restore) c.timeline->unresolve();
      delete c.timeline;
      c.timeline = nullptr;
    }
    if (c.type == kKelCharShape && c.unit && gKelFuncs.freeRenderingUnit) {
      gKelFuncs.freeRenderingUnit(c.unit);
    }
    if (c.type == kKelCharImage && gKelFuncs.freeTexture) gKelFuncs.freeTexture(c.texture);
    KelFreeHostArray(c.glyphs, c.glyphCount);
    c.glyphCount = 0;
  }
  // Exports whose class definition ran get their positive id back.
  for (int i = 0; restore && i < m_exportCount; ++i) {
    const int32_t id = GetExportId(i);
    if (id < 0) SetExportId(i, uint32_t(-int64_t(id)));
  }
  // The counts are still those the arrays were made with. Freeing the import array destroys its
  // shared pointers and so gives up the files. The table merely points into the characters and
  // owns none of them.
  KelFreeHostArray(m_importFiles, m_importCount);
  KelFreeHostArray(m_table, m_characterCount);
  KelFreeHostArray(m_characters, m_characterCount);
  KelFreeActionImage(m_actions);
}

// Ends the life of a movie that Resolve returned: the image is restored, the memory is freed and
// the object deletes itself, so the pointer must not be used afterwards.
void KelCharacterAnimation::Unresolve() {
  Release(true);
  delete this;
}
