// IFF resource files, opened from bytes (by their map or by walking the blocks): every resource
// the index counts is looked up by index, by ID and by name (without regard to case), and each
// one found reports the type it was looked up under and the ID and name it was found by.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemFileTestDevice device;
  device.files["fuzz.iff"] = std::vector<unsigned char>(data, data + size);
  IFFResFile2 file;
  StackString<64> name("fuzz.iff");
  if (file.Open(name) != 0) return 0;
  IffWalk(file);
  file.Close();
  return 0;
}
