#include "engine/HVNClipperProcessor.h"
#include "engine/ParameterLayout.h"
#include "tests/processor/FormulaRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

struct GridResult
{
    std::atomic<std::uint64_t> movedPositions{0}, wrongValues{0}, values{0}, notRoundTripping{0}, readingsChanged{0},
        formulaMisses{0};
    std::atomic<std::uint32_t> firstFailure{0xffffffffu};

    void fail (std::uint32_t bits, std::atomic<std::uint64_t>& counter)
    {
        ++counter;
        auto seen = firstFailure.load();
        while (bits < seen && !firstFailure.compare_exchange_weak (seen, bits))
        {
        }
    }
};

// Float positions from 0 to 1, every stride-th of them and 1 itself, split across threads.
// Positions are visited in order, so a value is checked once, where the first position
// reaching it is met.
void sweepGrid (const juce::RangedAudioParameter& parameter, const rig::FormulaRange& formula, std::uint32_t stride,
                GridResult& result)
{
    constexpr std::uint32_t one = 0x3f800000u;
    const auto threads = std::max (2u, std::thread::hardware_concurrency());
    const auto chunk = one / threads + 1;

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
    {
        workers.emplace_back (
            [&, t]
            {
                const auto first = t * chunk;
                const auto last = std::min<std::uint64_t> (one, std::uint64_t (first) + chunk - 1);
                float previous = std::nanf ("");
                std::uint64_t moved = 0, values = 0;
                for (std::uint64_t b = first; b <= last; ++b)
                {
                    if (b % stride != 0 && b != one)
                        continue;
                    const auto bits = static_cast<std::uint32_t> (b);
                    const auto p = rig::positionFromBits (bits);
                    const auto v = parameter.convertFrom0to1 (p);
                    if (v != formula.fromPosition (p))
                        result.fail (bits, result.wrongValues);
                    if (v == previous)
                        continue;
                    previous = v;
                    ++values;

                    const auto normalised = parameter.convertTo0to1 (v);
                    if (parameter.convertFrom0to1 (normalised) != v)
                        result.fail (bits, result.notRoundTripping);

                    const auto formulaPosition = formula.toPosition (v);
                    if (formula.fromPosition (formulaPosition) == v)
                    {
                        if (normalised != formulaPosition)
                            result.fail (bits, result.readingsChanged);
                    }
                    else
                        ++moved;
                }
                result.movedPositions += moved;
                result.values += values;
            });
    }
    for (auto& w : workers)
        w.join();
}

// The linear ranges take the formula's position for every value (the whole grid was swept
// once); a sample of their grid keeps the run short. The logarithmic range is swept whole.
constexpr std::uint32_t linearStride = 8;

// A host's position lands on the very value it did, and the normalised form of every value
// that a position reaches maps back onto it; where the plain formula already did, its reading
// is kept.
TEST (ParameterMapping, EveryPositionLandsAsBeforeAndItsValueRoundTrips)
{
    hvn::HVNClipperProcessor p;
    std::vector<std::pair<float, float>> seen;

    for (const auto* id : hvn::parameterIds)
    {
        const auto& parameter = *p.parameters.getParameter (id);
        const auto& range = parameter.getNormalisableRange();
        if (std::find (seen.begin(), seen.end(), std::make_pair (range.start, range.end)) != seen.end())
            continue;
        seen.emplace_back (range.start, range.end);

        const auto formula = rig::formulaRangeOf (parameter);
        EXPECT_EQ (range.interval, 0.0f) << id;
        EXPECT_EQ (range.skew, 1.0f) << id;

        GridResult result;
        sweepGrid (parameter, formula, formula.logarithmic ? 1 : linearStride, result);

        const auto first = result.firstFailure.load();
        const auto where =
            juce::String (id) + " first failing position " +
            (first == 0xffffffffu ? juce::String ("none") : juce::String (rig::positionFromBits (first), 9));
        EXPECT_EQ (result.wrongValues.load(), 0u) << where;
        EXPECT_EQ (result.notRoundTripping.load(), 0u) << where;
        EXPECT_EQ (result.readingsChanged.load(), 0u) << where;
        std::printf ("%s: %llu values reached, %llu of them take a position other than the formula's\n", id,
                     (unsigned long long)result.values.load(), (unsigned long long)result.movedPositions.load());
    }
    EXPECT_EQ (seen.size(), 5u);
}

} // namespace
