#pragma once

#include <cstdint>

namespace hvn::dsp
{
// Linear glide of one parameter (dB, percent or ln Hz) towards its target.
struct ParamRamp
{
    double current = 0.0;
    double target = 0.0;
    double step = 0.0;
    std::int32_t countdown = 0;
    std::int32_t steps = 1;
};

// Ramp length in samples for a rate and a duration: at least 1, and never beyond the range
// of the counter, however large the rate.
std::int32_t rampSteps (double sampleRate, double seconds);

// At rest on ln(value), with the length for this rate and duration.
void setupRamp (ParamRamp& ramp, double sampleRate, double seconds, double value);

// Retarget rule: a new value starts a full-length glide from the present one, or is taken at
// once when the ramp is a single step. Returns true when the value was taken at once.
bool retarget (ParamRamp& ramp, double value);
} // namespace hvn::dsp
