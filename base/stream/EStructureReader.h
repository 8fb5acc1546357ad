// Reading a structure of storables, shared by streams (each object's Read) and files (each object's
// Load). Every count and index is checked against the data: an unregistered type key, a group or
// object count beyond what is left, a reference or root index outside the table, or data that ends
// early make the whole structure fail; the objects made so far are then deleted and the result is
// null. So does an object that the root does not reach through references: the writer writes only
// what the root reaches, and the reader hands out only the root, so such an object could never be
// freed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class EFile;
class EStorable;

// The objects of the structure being read.
struct EStructureReadTable {
  EStorable** objects = nullptr;
  uint32_t count = 0;
  bool failed = false;
  uint32_t reading = 0;                                   // the object whose data is being read
  std::vector<std::pair<uint32_t, uint32_t>> references;  // (from, to) object indexes
};

struct EStructureReader {
  // Where a structure's bytes come from.
  class Source {
   public:
    // Exactly n bytes, or false.
    virtual bool ReadBytes(void* buffer, int n) = 0;
    // Bytes left, or 0xFFFFFFFF when unknown.
    virtual uint32_t Remaining() const = 0;
    // The object's own data (its Read or Load); false when the object could not be read.
    virtual bool ReadObject(EStorable* object) = 0;

   protected:
    ~Source() = default;
  };

  // Reads the structure after its object count; `table` is the reader's state while it runs.
  static EStorable* Read(Source& source, uint32_t count, EStructureReadTable& table);
  // Reads it with a table of its own for an owner (a stream or a file): the owner's streaming flag
  // is set and its current table is that table while it reads; both are put back after, so
  // structures may nest.
  static EStorable* ReadNested(Source& source, uint32_t count, bool& streaming,
                               EStructureReadTable*& current);
  // The object of a non-zero reference word inside a structure; null (and the table failed) when
  // the word names no object of the table.
  static EStorable* Resolve(EStructureReadTable& table, uint32_t word);

  // The file's structure state, for the file readers.
  static EStructureReadTable* GetTable(EFile& file);
};
