/*
 * Turns a level that arrives once per audio block into one that can be shown at any time. While
 * the counter keeps changing the level is followed; once it stops, the value is held for
 * holdSeconds and then fades. When blocks return, the value eases from where the fade left it
 * until it is within settleTolerance.
 */
#include "editor/HeatState.h"

#include <algorithm>
#include <cmath>

namespace hvn
{

float HeatState::advance (double now, std::int32_t counter, float heat)
{
    if (!std::isfinite (heat))
        heat = 0.0f;

    // A broken clock reading makes no progress rather than jumping the level.
    if (!std::isfinite (now))
        now = lastCallTime;

    if (!started)
    {
        value = heat;
        changeTime = now;
        lastCallTime = now;
        lastCounter = counter;
        started = true;
        return heat;
    }

    const auto prev = lastCallTime;
    lastCallTime = now;

    const auto changed = counter != lastCounter;

    if (changed)
    {
        changeTime = now;
        lastCounter = counter;
        decaying = false;
    }

    const auto sinceChange = now - changeTime;

    if (sinceChange <= holdSeconds)
    {
        if (approaching)
        {
            const auto timeConstant = heat > value ? riseTimeConstant : fallTimeConstant;
            const auto dt = std::max (now - prev, 0.0);
            const float gap = heat - value;
            // The step depends on elapsed time: a dt of one time constant closes about 63% of the
            // gap.
            value = static_cast<float> (value + (1.0 - std::exp (-dt / timeConstant)) * gap);

            if (std::abs (heat - value) <= settleTolerance)
            {
                approaching = false;
                value = heat;
            }
        }
        else if (changed)
        {
            value = heat;
        }

        return value;
    }

    if (!decaying)
    {
        heldValue = value;
        decaying = true;
        approaching = true;
    }

    // Computed from the held value and the whole time since, so the call rate does not alter the
    // fade.
    value = static_cast<float> (heldValue * std::exp (-(sinceChange - holdSeconds) / decayDivisor));
    return value;
}

} // namespace hvn
