/*
 * Maps a mix fraction to a pair of gains; codes outside 1 to 4 take the linear crossfade.
 */
#include "engine/dsp/MixLaw.h"

#include <cmath>

namespace hvn::dsp
{
MixGains mixLaw (std::uint8_t law, double mix)
{
    constexpr double halfPi = 1.5707963267948966;
    // A NaN passes through the clamp.
    const double b = mix < 0.0 ? 0.0 : (mix > 1.0 ? 1.0 : mix);
    switch (law)
    {
    case 1:
        return {std::cos (b * halfPi), std::sin (b * halfPi)};
    case 2:
        return {std::sqrt (1.0 - b), std::sqrt (b)};
    case 3:
        return {1.0, b};
    case 4:
    {
        // Both gains are 1 at the midpoint; b = 0.25 gives dry 1.5, capped to 1, and wet 0.5.
        const double dry = 2.0 - 2.0 * b;
        const double wet = 2.0 * b;
        return {dry < 1.0 ? dry : 1.0, wet < 1.0 ? wet : 1.0};
    }
    default:
        return {1.0 - b, b};
    }
}
} // namespace hvn::dsp
