#include "base/ELocString.h"

#include <map>
#include <string>

const unsigned short ELocString::s_empty[1] = {0};

namespace {

// The texts shown for keys that have no text: each key once, as itself in wide characters. They
// stay for the rest of the run, so a handle may be copied and kept like a found text.
std::map<std::string, std::u16string>& LocStringKeyMarkers() {
  static auto* markers = new std::map<std::string, std::u16string>();
  return *markers;
}

}  // namespace

const unsigned short* ELocString::KeyMarker(const char* key) {
  if (key == nullptr || key[0] == 0) return s_empty;
  auto& markers = LocStringKeyMarkers();
  auto found = markers.find(key);
  if (found == markers.end()) {
    // The key as it is written: each byte one character (keys are plain ASCII names).
    std::u16string wide;
    for (const char* c = key; *c != 0; ++c) wide.push_back(char16_t(static_cast<unsigned char>(*c)));
    found = markers.emplace(key, std::move(wide)).first;
  }
  return reinterpret_cast<const unsigned short*>(found->second.c_str());
}
