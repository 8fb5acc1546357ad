// A movie image and its constant file, resolved for use.
//
// The image stays the loaded bytes, read in place through big-endian field reads: every record
// keeps its file form (offsets from the image start, signatures, ids), and what the player needs at
// run time lives beside it, in a KelCharacterAnimation: one KelCharacter per character record (its
// offset, kind, owning movie and host handles), one KelMovie per timeline (its frame table and its
// frame-label table), the shared files of the imports, and the script values that the byte-code's
// dictionary items became. Only three things change inside the bytes while the movie is resolved:
// the item slots of the byte-code (they hold value-table numbers, which are the file's numbers
// when the file numbers its items in walk order) and the two run-time marks, the negated sprite id
// of an init action that has run and the negated id of an export whose class definition has run.
// Unresolving puts every one back, so a movie returns to its file bytes.
//
// Resolution checks the whole image before it uses it: every offset, count and id must lie inside
// the image (or the constant file) with its record, every string must end inside it; a bad image
// is refused with a message and nothing of it is kept.
#pragma once

#include <cstdint>

#include "ui/player/KelActionStream.h"
#include "ui/player/KelTargetManagers.h"

class KelCharacterAnimation;
class KelCIH;
class KelDisplayList;
class KelFile;
class KelPseudoDisplayList;
class KelMovie;
class KelNativeHash;
class QvStringC;
template <class T>
class KelSharedPtr;

// Character kinds (the first word of a character record).
enum KelCharacterType : int32_t {
  kKelCharShape = 1,
  kKelCharDynamicText = 2,
  kKelCharFont = 3,
  kKelCharSprite = 5,
  kKelCharImage = 7,
  kKelCharMorph = 8,
  kKelCharAnimation = 9,
  kKelCharStaticText = 10,
};

// Control types (the first word of a control record).
enum KelControlType : int32_t {
  kKelControlFrameAction = 1,
  kKelControlFrameLabel = 2,
  kKelControlPlaceObject = 3,
  kKelControlRemoveObject = 4,
  kKelControlBackgroundColour = 5,
  kKelControlInitAction = 8,
};

// Place-control flags.
enum : uint32_t {
  kKelPlaceMove = 0x01,
  kKelPlaceHasCharacter = 0x02,
  kKelPlaceHasMatrix = 0x04,
  kKelPlaceHasCXForm = 0x08,
  kKelPlaceHasRatio = 0x10,
  kKelPlaceHasName = 0x20,
  kKelPlaceHasClipActions = 0x80,
};

// The word every character record holds in its file form after its kind.
constexpr uint32_t kKelCharacterSignature = 0x09876543u;
// Record sizes and field offsets of the stored forms.
constexpr uint32_t kKelConstMainCharacterWord = 20;
constexpr uint32_t kKelImportSize = 16;
constexpr uint32_t kKelExportSize = 8;
constexpr uint32_t kKelFrameSize = 8;
constexpr uint32_t kKelMovieSize = 12;
constexpr uint32_t kKelEventActionBlockSize = 12;
constexpr uint32_t kKelStaticTextRecordSize = 56;
constexpr uint32_t kKelPlaceControlSize = 64;
constexpr uint32_t kKelAnimationBodySize = 60;  // from the record start: header + main fields

// Place-control fields, from the start of the control.
enum : uint32_t {
  kKelPlaceFlags = 4,
  kKelPlaceDepth = 8,
  kKelPlaceCharacterId = 12,
  kKelPlaceMatrix = 16,
  kKelPlaceCXForm = 40,
  kKelPlaceRatio = 48,
  kKelPlaceName = 52,
  kKelPlaceClipDepth = 56,
  kKelPlaceClipActions = 60,
};

// One character record of a resolved movie.
struct KelCharacter {
  uint32_t offset = 0;  // of the record in its image
  int32_t type = 0;
  int32_t id = -1;
  KelCharacterAnimation* movie = nullptr;  // the movie whose image holds the record
  void* unit = nullptr;                    // shapes: the host's drawing data
  int texture = 0;                         // images: the host's texture handle
  KelMovie* timeline = nullptr;            // sprites and the main character
  KelCharacter* start = nullptr;           // morphs, once linked
  KelCharacter* end = nullptr;
  KelCharacter** glyphs = nullptr;  // fonts, once linked: the glyph shapes (local or imported)
  int glyphCount = 0;
  // A character the player makes itself (for script-made text fields and clips) keeps its
  // record here; its movie only lends it a library and a character table.
  const uint8_t* ownRecord = nullptr;
  uint32_t ownRecordSize = 0;

  const uint8_t* Record() const;
  uint32_t Word(uint32_t at) const;  // a field of the record, by offset from its start
};

// One timeline: the frames of a sprite or of the main character.
class KelMovie : public KelNonGCObject {
 public:
  KelMovie(KelCharacterAnimation* owner, uint32_t offset);
  ~KelMovie();

  int GetFrameCount() const { return m_frameCount; }
  int GetControlCount(int frame) const;
  // The offset of control i of a frame (checked at resolution).
  uint32_t GetControl(int frame, int i) const;
  KelCharacterAnimation* GetOwner() const { return m_owner; }
  // The frame index of a label (case-insensitive), or -1.
  int labelToFrame(const QvStringC* label) const;
  KelNativeHash* GetLabels() const { return m_labels; }

  // Builds the frame-label table; unresolve gives init actions that ran their positive id back and
  // deletes the table. The timeline's byte-code is resolved by its movie.
  bool resolve();
  void unresolve();

  // Run-time: the frame's init actions (once each), background colour, placements and removals
  // on the owner's display list.
  void doFrameControls(KelDisplayList* list, KelCIH* owner, int frame) const;
  void runFrameActions(KelCIH* owner, int frame) const;
  void queueFrameActions(KelCIH* owner, int frame) const;
  // Adds the frame's placements and removals to a pseudo display list (frame jumps).
  void DoTemporaryFrameControls(KelPseudoDisplayList* list, int frame) const;

 private:
  KelCharacterAnimation* m_owner;
  uint32_t m_offset;
  int m_frameCount = 0;
  uint32_t m_frameTable = 0;
  KelNativeHash* m_labels = nullptr;
};

class KelCharacterAnimation : public KelNonGCObject {
 public:
  // Resolves an image with its constant file; null (with a message to the host's trace) when the
  // image or the constant file is bad. The loader asks for the imported movies through `loader`
  // (null: imports are not requested).
  static KelCharacterAnimation* Resolve(uint8_t* image, uint32_t imageSize,
                                        const uint8_t* constFile, uint32_t constSize,
                                        void* userData, KelLoader* loader);
  // Puts the image back into its file form, frees the host resources and deletes this.
  void Unresolve();
  // Fills the imported characters from the imported files and binds fonts, morphs and textures.
  void Link(void* userData);
  // Lets go of the imported files: the loader's shut-down does it, so that movies that import
  // each other (or themselves), and so hold each other, are freed too.
  void ReleaseImportFiles();

  uint8_t* GetImage() const { return m_image; }
  uint32_t GetImageSize() const { return m_imageSize; }
  KelActionImage* GetActionImage() { return &m_actions; }
  int GetCharacterCount() const { return m_characterCount; }
  // The character table entry of an id (local, imported or null); null outside the table.
  KelCharacter* GetCharacter(int id) const;
  KelCharacter* GetMainCharacter() const { return m_table ? m_table[0] : nullptr; }
  KelMovie* GetTimeline() const { return m_characters[0].timeline; }
  int GetStageWidth() const;
  int GetStageHeight() const;
  int GetFramePeriod() const;
  // The script version: the digit after ':' at byte 8, else 6.
  int GetSwfVersion() const;

  int GetImportCount() const { return m_importCount; }
  const char* GetImportMovieName(int i) const;
  const char* GetImportExportName(int i) const;
  int GetImportCharacterId(int i) const;
  KelFile* GetImportFile(int i) const;
  int GetExportCount() const { return m_exportCount; }
  const char* GetExportName(int i) const;
  // The stored id of export i: negative once its class definition has run.
  int32_t GetExportId(int i) const;
  void SetExportId(int i, int32_t id);

  // The id whose table entry is the character, or -1.
  int UnmapCharacter(const KelCharacter* character) const;
  // The index of the import that fills the id, or -1.
  int IsImport(int id) const;
  // The character this movie exports under exactly `name`, or null. A negated id (class
  // definition already run) counts by its absolute value; an id outside the table gives null.
  KelCharacter* FindExport(const char* name) const;
  // The id, in the imported movie, of the character the import names, or -1.
  int GetIDFromImportFile(int importIndex) const;

  // Runs init actions once: those of the characters a placed sprite places on its frame 0, then
  // its own (in the movie that defines it, when imported).
  void ExecuteInitActions(KelCIH* parent, int characterId);
  void ExecuteInitAction(KelCIH* instance, int spriteId);
  void ExportClassDefinitionAssets(KelCIH* instance);
  // Re-arms the init actions and class definitions.
  void ResetInitIndicators();
  // Runs a stream of this image on an instance now.
  void RunStream(uint32_t stream, KelCIH* instance);

  // The text at an image offset: null for offset 0, "" when it does not end inside the image.
  const char* String(uint32_t offset) const;
  // The same, "" for offset 0.
  const char* Text(uint32_t offset) const;
  // A field of the image; outside the image reads give 0 and writes do nothing.
  uint32_t Word(uint32_t offset) const;
  void SetWord(uint32_t offset, uint32_t value);
  // A count at `at` with its table offset after it: the count, or 0 when the table does not lie
  // inside the image; the table's offset into *table.
  int Table(uint32_t at, uint32_t recordSize, uint32_t* table) const;

 private:
  KelCharacterAnimation(uint8_t* image, uint32_t imageSize, uint32_t main);
  ~KelCharacterAnimation();
  bool Check(const uint8_t* constFile, uint32_t constSize);
  // The steps of Check: a word-aligned range inside the image, a counted table (count, then the
  // records' offset), a string (optional when 0), a noted action stream, one frame control, a
  // timeline, one character record, and the import and export tables. Each reports a failure to
  // the host's trace.
  bool CheckRange(uint32_t offset, uint64_t length, const char* what) const;
  bool CheckTable(uint32_t at, uint32_t recordSize, const char* what) const;
  bool CheckText(uint32_t offset, bool required, const char* what) const;
  void NoteStream(uint32_t offset);
  bool CheckControl(uint32_t control);
  bool CheckTimeline(uint32_t movie);
  bool CheckCharacter(int id, uint32_t record);
  bool CheckImportsAndExports(int characterCount) const;
  bool Fixup(const uint8_t* constFile, uint32_t constSize, void* userData, KelLoader* loader);
  // Frees what resolution made; with `restore`, puts the bytes back first.
  void Release(bool restore);

  uint8_t* m_image;
  uint32_t m_imageSize;
  uint32_t m_main;  // offset of the main character record
  KelActionImage m_actions;
  int m_characterCount = 0;
  KelCharacter* m_characters = nullptr;  // local records, by id (offset 0: empty)
  KelCharacter** m_table = nullptr;      // the character table: local, imported or null
  int m_importCount = 0;
  int m_exportCount = 0;
  uint32_t m_importTable = 0;
  uint32_t m_exportTable = 0;
  KelSharedPtr<KelFile>* m_importFiles = nullptr;
  uint32_t* m_streams = nullptr;  // every action stream, in walk order
  int m_streamCount = 0;
  int m_resolvedStreams = 0;
};

// Set once a movie's background colour has gone to the host; a host load of a movie clears it.
extern bool gbBackgroundColorSet;

// Byte checks shared by resolution and the stream walk.
bool KelImageRange(uint32_t size, uint32_t offset, uint64_t length);
bool KelImageString(const uint8_t* base, uint32_t size, uint32_t offset);
