// TParticleRenderer: how a particle system draws its particles and what a new particle starts from.
#pragma once
#include "core/Math.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>

#include <list>

class TTexture;

class TParticleRenderer {
public:
    virtual ~TParticleRenderer() = default;
    // Draws the listed records at origin; count is the pool's capacity and
    // only sizes buffers.
    virtual void Draw(TVec3 const& origin, float alpha, std::list<float*> const& particles, int count) = 0;
    virtual void SetTexture(boost::shared_ptr<TTexture> texture) = 0;
    virtual void SetRendererOption(str name, float const (&values)[4]) = 0;
    // The floats every new particle starts with, over the start of its record.
    virtual float* GetPrototypeParticle() = 0;
    virtual int GetPrototypeParticleSize() = 0;
};
