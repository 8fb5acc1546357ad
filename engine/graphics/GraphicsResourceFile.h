// Reading the graphics resources from their archives: the resource file header, checked for the
// type's code and versions, and the body passed over (its contents are read by the graphics
// engine's own classes). Named for its job; used by ERShader, ERTexture, ERModel, ERFont and
// ERFlash.
#pragma once

#include <cstdint>

class EFile;
class EResource;

// True when the header at the file's position has the type and a version in the range; the
// resource's size is then the body's and the file is left after the body. False leaves the file
// where it was. `length` is the resource's length in its archive (0: not known): the header and the
// body must lie inside it, so the bytes of the next resource never decide.
bool ReadGraphicsResourceHeader(EFile& file, uint32_t type, uint32_t minVersion,
                                uint32_t maxVersion, EResource& resource, uint32_t length = 0);
