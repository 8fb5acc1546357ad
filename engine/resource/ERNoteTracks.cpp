/*
 * Reads a note track into notes that the track owns and deletes. Load checks the count and the
 * name lengths against the data before it allocates by them, and a fault in the body leads to one
 * exit that empties the list. The track objects come from g_notetracksman, the temporary name
 * buffers from the main heap.
 */
#include "engine/resource/ERNoteTracks.h"

#include <new>

#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERNoteTracks, EResource)
ETypeInfo* gpTypeInfo_ERNoteTracks = ERNoteTracks::RegisterType(1);

namespace {

// The smallest note: time, kind, length and the terminator.
constexpr uint32_t kMinNoteSize = 13;

}  // namespace

void* ERNoteTracks::operator new(std::size_t size) { return g_notetracksman.Alloc(size, 8); }

void ERNoteTracks::operator delete(void* p) { g_notetracksman.Free(p); }

ERNoteTracks::~ERNoteTracks() { ClearAnimNoteVector(); }

void ERNoteTracks::ClearAnimNoteVector() {
  for (int i = 0; i < m_notes.GetSize(); ++i) delete m_notes[i];
  m_notes.RemoveAll();
}

bool ERNoteTracks::Load(EFile* file, unsigned int length) {
  if (file == nullptr) return true;
  EDataHeader header;
  const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
  if (found == FileHeader::kNone) return true;
  if (found == FileHeader::kOutsideEntry) {
    ClearAnimNoteVector();
    return false;
  }

  ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  uint32_t count = 0;
  in.U32(count);
  if (!in.CanHold(count, kMinNoteSize)) in.Fail();
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    int32_t time = 0;
    uint32_t kind = 0;
    uint32_t length = 0;
    in.I32(time);
    in.U32(kind);
    in.U32(length);
    // The sum is made in 64 bits: 0xFFFFFFFF + 1 would wrap to 0 in 32 bits, pass the check and
    // leave text[length] far outside the buffer.
    if (!in.CanHold(uint64_t(length) + 1, 1)) {
      in.Fail();
      break;
    }
    // The name and its terminator byte, which is forced to 0 whatever the file holds.
    char* text = static_cast<char*>(MainHeap()->MallocWrapper(length + 1, 0));
    in.Bytes(text, length + 1);
    text[length] = '\0';
    auto* note = new EAnimNote;
    note->time = time;
    note->kind = kind;
    note->name = text;
    MainHeap()->Free(text);
    // A note that was not added is unknown to ClearAnimNoteVector, so it is deleted here.
    if (!m_notes.Add(note)) {
      delete note;
      in.Fail();
    }
  }
  if (!in.Failed()) return true;
  // This also drops notes that an earlier Load had appended.
  ClearAnimNoteVector();
  return false;
}
