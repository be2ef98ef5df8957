#pragma once

namespace hvn::testing
{

// Hides a constant from the optimiser, so that an expected value built from it comes from the
// platform's own libm at run time, as the engine's does: the compiler folds with correctly
// rounded maths, and MinGW's cos, for one, differs in the last digits.
inline double atRunTime (double x)
{
    volatile double v = x;
    return v;
}

} // namespace hvn::testing
