// The abstract byte stream with typed input and output operators. Every multi-byte value is written
// big-endian, as it lay in the console's memory.
//
// A graph of storables is written as one structure (all words big-endian):
//   1. the object count C (32-bit, at least 1);
//   2. type groups until C objects have been announced: type key (32-bit), version (16-bit), object
//      count of the group (signed 32-bit; a group of 0 only announces the version of a base class);
//   3. each object's data as its Write produced it, followed by the separator byte 0xB7;
//   4. the index of the root object (32-bit).
// Inside an object's data a reference to another storable is 0 for null, otherwise that object's
// index plus 1. A reference outside any structure is 0 for null or a whole structure.
//
// Reads fail cleanly: a read past the data gives zeros and marks the stream (ReadFailed); a
// structure with an unregistered type key, a count or index beyond its data, or one that ends early
// reads as null.
#pragma once

#include <cstdint>

class EFile;
class EStorable;
class EString;
class EVec3;
class EBound3;
class EBoundSphere;
class EMat4;
class EStorableIndexMap;
struct EStructureReadTable;
struct ENodeListNode;
template <typename T>
class TNodeList;

class EStream {
 public:
  // Bytes left to read when a stream does not know it.
  static constexpr uint32_t kUnknownRemaining = 0xFFFFFFFFu;

  EStream();
  virtual ~EStream();
  EStream(const EStream&) = delete;
  EStream& operator=(const EStream&) = delete;

  // Reads characters up to and including a zero byte, storing at most size of them; when the text
  // was longer than size, a zero goes to index min(size, 80) - 1. The number of characters read
  // including the zero.
  virtual int ReadString(char* buffer, int size);
  // Every character and then a zero byte; the number written including the zero.
  virtual int WriteString(const char* text);
  virtual EFile* GetFile() { return nullptr; }
  virtual unsigned int GetPos() const = 0;
  // The bytes read or written.
  virtual int Read(void* buffer, int n) = 0;
  virtual int Write(const void* buffer, int n) = 0;
  // Bytes that can still be read (kUnknownRemaining when the stream cannot tell); bounds the counts
  // of a structure being read.
  virtual uint32_t GetRemaining() const { return kUnknownRemaining; }

  // Writes the graph reachable from the root as one structure; the bytes written.
  int WriteStructure(EStorable* root);
  // Reads a structure whose object count has been read; the root, or null when it cannot be read.
  EStorable* ReadStructure(unsigned int count);
  bool IsStreamingStructure() const { return m_streamingStructure; }

  // True once a typed read or a structure found the data short or corrupt.
  bool ReadFailed() const { return m_readFailed; }
  void ClearReadFailed() { m_readFailed = false; }
  // For an object's Read that cannot take the data: the structure being read fails.
  void MarkReadFailed() { m_readFailed = true; }
  // The objects of the structure being read, null outside one (a reader that owns objects of the
  // structure checks their number).
  EStructureReadTable* GetReadTable() const { return m_streamingStructure ? m_readTable : nullptr; }

  EStream& operator<<(unsigned int value);
  EStream& operator<<(int value);
  EStream& operator<<(unsigned short value);
  EStream& operator<<(unsigned char value);
  EStream& operator<<(char value);
  EStream& operator<<(bool value);
  EStream& operator<<(float value);

  EStream& operator>>(unsigned int& value);
  EStream& operator>>(int& value);
  EStream& operator>>(unsigned short& value);
  EStream& operator>>(unsigned char& value);
  EStream& operator>>(char& value);
  // Any non-zero byte reads as true.
  EStream& operator>>(bool& value);
  EStream& operator>>(float& value);

 protected:
  // Reads exactly n bytes or marks the stream failed (and zeroes the buffer).
  bool ReadExact(void* buffer, int n);

 private:
  friend EStream& operator<<(EStream& stream, EStorable* object);
  friend EStream& operator>>(EStream& stream, EStorable*& object);

  bool m_streamingStructure;
  TNodeList<int>* m_fixups;          // positions of references still to be patched
  TNodeList<EStorable*>* m_pending;  // objects still to be written
  ENodeListNode* m_insertPoint;      // the pending object after the one being written
  EStorableIndexMap* m_objectMap;    // object to its place among the referenced objects
  EStructureReadTable* m_readTable;  // the objects of the structure being read
  bool m_readFailed;
};

EStream& operator<<(EStream& stream, const EVec3& v);
EStream& operator>>(EStream& stream, EVec3& v);
EStream& operator<<(EStream& stream, const EBound3& b);
EStream& operator>>(EStream& stream, EBound3& b);
EStream& operator<<(EStream& stream, const EBoundSphere& s);
EStream& operator>>(EStream& stream, EBoundSphere& s);
EStream& operator<<(EStream& stream, const EMat4& m);
EStream& operator>>(EStream& stream, EMat4& m);
EStream& operator<<(EStream& stream, const EString& s);
// Through a 1024-byte buffer.
EStream& operator>>(EStream& stream, EString& s);
// Object references: null, an index inside a structure, or a whole structure at the top level.
EStream& operator<<(EStream& stream, EStorable* object);
EStream& operator>>(EStream& stream, EStorable*& object);
