// Cost of the processor per stereo sample frame at 48 kHz in 512-sample blocks, beside a
// bare loop of std::tanh over the same number of samples as a floor.
#include "engine/HVNClipperProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int channels = 2;

template <typename Sample> juce::AudioBuffer<Sample> programme()
{
    juce::AudioBuffer<Sample> b (channels, blockSize);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < blockSize; ++k)
            b.setSample (c, k, static_cast<Sample> (0.7 * std::sin (0.013 * (k + 1) * (c + 1))));
    return b;
}

template <typename Sample> void processorBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    hvn::HVNClipperProcessor p;
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    const auto source = programme<Sample>();
    juce::AudioBuffer<Sample> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    auto* drive = p.parameters.getParameter ("drive");
    float driveValue = 0.2f;

    for (auto _ : state)
    {
        if (moving)
        {
            // A new value every block keeps a ramp moving through every sample.
            driveValue = driveValue > 0.5f ? 0.2f : driveValue + 0.01f;
            drive->setValueNotifyingHost (driveValue);
        }
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, source, c, 0, blockSize);
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void tanhFloor (benchmark::State& state)
{
    std::vector<double> x (channels * blockSize);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.7 * std::sin (0.013 * static_cast<double> (i + 1)) * 3.0;
    std::vector<double> y (x.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = std::tanh (x[i]);
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_TEMPLATE (processorBlocks, double)->Arg (0)->Arg (1)->ArgName ("moving");
BENCHMARK_TEMPLATE (processorBlocks, float)->Arg (0)->Arg (1)->ArgName ("moving");
BENCHMARK (tanhFloor);

BENCHMARK_MAIN();
