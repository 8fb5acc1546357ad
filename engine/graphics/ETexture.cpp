#include "engine/graphics/ETexture.h"

#include "engine/graphics/ETextureManager.h"

void* ETexture::operator new(std::size_t size) { return _textureman.Alloc(size, 8); }

void ETexture::operator delete(void* p) { _textureman.Free(p); }
