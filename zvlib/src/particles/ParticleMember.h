// ParticleMember: the 32-bit handle of a particle record member or a data source (offset and width).
#pragma once
#include <cstdint>

// Low 16 bits the offset in floats (signed; -k for the k-th data source),
// high 16 bits the width in floats.
typedef int32_t ParticleMember;

inline ParticleMember ZvMakeParticleMember(int offset, unsigned width)
{
    return ParticleMember(uint32_t(width & 0xFFFFu) << 16 | (uint32_t(offset) & 0xFFFFu));
}
inline int ZvParticleMemberOffset(ParticleMember m) { return int(int16_t(uint16_t(uint32_t(m) & 0xFFFFu))); }
inline unsigned ZvParticleMemberWidth(ParticleMember m) { return unsigned(uint32_t(m) >> 16); }
