// IFF resource files, opened from bytes (by their map or by walking the blocks): every resource
// the index counts is looked up by index, by ID and by name (without regard to case), and each
// one found reports the type it was looked up under and the ID and name it was found by. Then a
// resource is added (and a large one written and removed, so that Close defragments): when Close
// reports success, the file opens again and gives the added resource back, byte for byte.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/IFFResFile2.h"
#include "game/simulator/files/MemFileTestDevice.h"

namespace {

// Reads every byte of a loaded resource, as a byte-order callback does.
void IffTouchBytes(void* data, uint32_t size) {
  volatile uint8_t sum = 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (uint32_t i = 0; i < size; ++i) sum = uint8_t(sum + bytes[i]);
}

// Names are looked up without regard to case.
bool IffSameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  }
  return true;
}

void IffWalk(IFFResFile2& file) {
  const short types = file.CountTypes();
  for (short t = 1; t <= types; ++t) {
    const uint32_t type = file.GetIndType(t);
    const short count = file.Count(type);
    for (short i = 1; i <= count; ++i) {
      iResFile::Handle handle = file.GetByIndex(type, i, IffTouchBytes);
      if (handle == nullptr) continue;
      if (file.GetResType(handle) != type) FuzzFail("a resource reports another type");
      short id = 0;
      file.GetID(handle, &id);
      StackString<256> name;
      file.GetName(handle, name);
      file.GetLanguage(handle);
      file.IsLittleEndian(handle);
      iResFile::Handle byId = file.GetByID(type, id, nullptr);
      if (byId != nullptr) {
        short again = 0;
        file.GetID(byId, &again);
        if (again != id) FuzzFail("a lookup by ID found another ID");
      }
      const std::string text(name.c_str());
      iResFile::Handle byName = file.GetByName(type, text.c_str(), nullptr);
      if (byName != nullptr) {
        StackString<256> found;
        file.GetName(byName, found);
        if (!IffSameName(text, found.c_str())) FuzzFail("a lookup by name found another name");
      }
    }
  }
}

const uint32_t kIffAddedType = 0x54554B46;  // 'TUKF'

// Adds a resource, writes and removes a large one (12,000 free bytes make Close defragment), and
// closes; a file that reports itself written must give the resource back.
void IffAddCloseReopen(IFFResFile2& file) {
  if (file.Count(kIffAddedType) != 0) return;  // the property is about a resource of its own
  std::vector<uint8_t> added(300);
  for (size_t i = 0; i < added.size(); ++i) added[i] = uint8_t(i * 7 + 1);
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(added.size()));
  if (handle == nullptr) return;
  std::copy(added.begin(), added.end(), static_cast<uint8_t*>(Memory::HLock(handle)));
  file.Add(handle, kIffAddedType, 77, "added", false);
  if (file.GetError() != 0) {
    Memory::HFree(handle);
    return;
  }
  if (Memory::HandleNode* big = Memory::HAlloc_nodbg(MainHeap(), 12000)) {
    file.Add(big, kIffAddedType, 78, "removed", false);
    file.Write(big);
    file.Remove(big);
  }
  if (file.Close() != 0) return;
  IFFResFile2 again;
  StackString<64> name("fuzz.iff");
  if (again.Open(name) != 0) FuzzFail("a file that closed without error does not open again");
  iResFile::Handle back = again.GetByID(kIffAddedType, 77, nullptr);
  if (back == nullptr) FuzzFail("a resource added and closed without error is gone");
  const uint8_t* bytes = static_cast<const uint8_t*>(Memory::HLock(back));
  if (Memory::HGetSize(back) != added.size() || !std::equal(added.begin(), added.end(), bytes)) {
    FuzzFail("a resource added and closed without error reads back other bytes");
  }
  if (again.GetByID(kIffAddedType, 78, nullptr) != nullptr) FuzzFail("a removed resource is back");
  again.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemFileTestDevice device;
  device.files["fuzz.iff"] = std::vector<unsigned char>(data, data + size);
  IFFResFile2 file;
  StackString<64> name("fuzz.iff");
  if (file.Open(name) != 0) return 0;
  IffWalk(file);
  if (file.Writable()) {
    IffAddCloseReopen(file);
  } else {
    file.Close();
  }
  return 0;
}
