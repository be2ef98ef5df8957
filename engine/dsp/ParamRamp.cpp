/*
 * Sets ramps up and retargets them. setupRamp() has to fix the step count before retarget() can
 * start a glide, as the default of one step takes each new value at once.
 */
#include "engine/dsp/ParamRamp.h"

#include <cmath>
#include <limits>

namespace hvn::dsp
{
std::int32_t rampSteps (double sampleRate, double seconds)
{
    if (!(sampleRate > 0.0 && seconds > 0.0))
        return 1;
    const double length = std::trunc (sampleRate * seconds + 0.5);
    constexpr auto most = std::numeric_limits<std::int32_t>::max();
    // Tested before the cast, because converting an out-of-range double to an integer is
    // undefined; an infinite product ends here too.
    if (!(length < static_cast<double> (most)))
        return most;
    const auto steps = static_cast<std::int32_t> (length);
    return steps > 1 ? steps : 1;
}

void setupRamp (ParamRamp& ramp, double sampleRate, double seconds, double value)
{
    // The logarithm is taken here but not in retarget(), so later targets of this ramp have to be
    // logarithms already.
    ramp.current = ramp.target = std::log (value);
    ramp.step = 0.0;
    ramp.countdown = 0;
    ramp.steps = rampSteps (sampleRate, seconds);
}

bool retarget (ParamRamp& ramp, double value)
{
    // Unequal also when either is NaN; an unchanged value leaves a running ramp alone.
    if (!(value != ramp.target))
        return false;
    ramp.target = value;
    if (ramp.steps > 1)
    {
        ramp.countdown = ramp.steps;
        // Measured from current, not from the old target, so a change in mid-glide does not jump;
        // 0 to 12 over 480 steps moves 0.025 a step.
        ramp.step = (value - ramp.current) / ramp.steps;
        return false;
    }
    ramp.current = value;
    ramp.countdown = 0;
    ramp.step = 0.0;
    return true;
}
} // namespace hvn::dsp
