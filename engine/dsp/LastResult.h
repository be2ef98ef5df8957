#pragma once

#include <limits>

namespace hvn::dsp
{
// A conversion that runs once per block on a value that rarely changes: the result for the last
// argument is kept and computed again only when the argument changes (a NaN always does).
struct LastResult
{
    double argument = std::numeric_limits<double>::quiet_NaN();
    double result = std::numeric_limits<double>::quiet_NaN();

    template <typename F> double of (double x, F&& f)
    {
        if (!(x == argument))
        {
            argument = x;
            result = f (x);
        }
        return result;
    }
};
} // namespace hvn::dsp
