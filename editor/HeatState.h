#pragma once

#include <cstdint>

namespace hvn
{

// The lava stone's level: follows the processor's heat block by block, falls away once audio
// stops, and glides back to the live heat when blocks arrive again.
struct HeatState
{
    bool started = false;
    bool decaying = false;
    bool approaching = false;
    std::int32_t lastCounter = 0;
    double changeTime = 0.0;
    double lastCallTime = 0.0;
    float value = 0.0f;
    float heldValue = 0.0f;

    // One poll at time now (seconds) with the processor's block counter and heat.
    float advance (double now, std::int32_t counter, float heat);

    static constexpr double holdSeconds = 0.3;
    static constexpr double riseTimeConstant = 0.7 / 2.302585092994046;
    static constexpr double fallTimeConstant = 2.0 / 2.302585092994046;
    static constexpr double settleTolerance = 0.01;
    // 2 / ln 10: the level falls to a tenth every 2 s of silence.
    static constexpr double decayDivisor = 0.86858896380650352;
};

} // namespace hvn
