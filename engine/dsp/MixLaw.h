#pragma once

#include <cstdint>

namespace hvn::dsp
{
struct MixGains
{
    double dry;
    double wet;
};

// Dry and wet gains for a mix fraction (clamped to 0..1) under one of the mix laws.
MixGains mixLaw (std::uint8_t law, double mix);
} // namespace hvn::dsp
