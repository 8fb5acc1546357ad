#include "engine/graphics/EShader.h"

EShader* EShader::m_gLastShaderSet = nullptr;
