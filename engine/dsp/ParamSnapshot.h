#pragma once

namespace hvn
{
// One copy of the ten host parameters, in host order and in the parameters' own units.
struct ParamSnapshot
{
    double inputGain = 0.0;
    double drive = 10.0;
    double tone = 112.0;
    double symmetry = 0.0;
    double clipFilter = 12549.0;
    double mix = 50.0;
    double lpFilter = 15000.0;
    double shelfFreq = 4000.0;
    double shelfGain = 0.0;
    double outputGain = 0.0;
};
} // namespace hvn
