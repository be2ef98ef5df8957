// Cost of the processor per stereo frame at 48 kHz, beside a floor measured in the same
// iterations: a bare std::tanh loop over as many samples (two per frame). Each iteration times
// one block through the processor and then the floor over the same number of samples, so the
// ratio holds even while other work shares the machine.
#include "engine/HVNClipperProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int channels = 2;
constexpr int passageLength = 48000;

enum Scene
{
    atRest,
    atRestShelfOn,
    oneMoving,
    allMoving,
    burstThenSilence
};

const char* const sceneNames[] = {"at rest", "at rest, shelf +3 dB", "drive moving", "all ten moving",
                                  "burst, then silence"};

// One second of programme: a low tone and noise; or for the burst scene 50 ms of loud noise
// followed by silence, so the filters' tails decay through the rest.
std::vector<double> passage (int channel, Scene scene)
{
    std::vector<double> x (passageLength);
    std::mt19937 rng (static_cast<unsigned> (5 + channel));
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int k = 0; k < passageLength; ++k)
    {
        const double tone = 0.6 * std::sin (2.0 * 3.141592653589793 * (110.0 + 37.0 * channel) * k / sampleRate);
        x[static_cast<std::size_t> (k)] =
            scene == burstThenSilence ? (k < 2400 ? 0.9 * noise (rng) : 0.0) : tone + 0.3 * noise (rng);
    }
    return x;
}

void setPlain (hvn::HVNClipperProcessor& p, const char* id, float value)
{
    auto* prm = p.parameters.getParameter (id);
    prm->setValueNotifyingHost (prm->convertTo0to1 (value));
}

struct Automation
{
    const char* id;
    float low, high;
};

const Automation automations[] = {{"inputGain", -6.0f, 6.0f},        {"drive", 5.0f, 30.0f},
                                  {"tone", 60.0f, 300.0f},           {"symmetry", -40.0f, 40.0f},
                                  {"clipFilter", 6000.0f, 16000.0f}, {"mix", 30.0f, 90.0f},
                                  {"lpFilter", 8000.0f, 18000.0f},   {"shelfFreq", 2000.0f, 6000.0f},
                                  {"shelfGain", -4.0f, 4.0f},        {"outputGain", -6.0f, 3.0f}};

template <typename Sample> void processor (benchmark::State& state)
{
    const auto scene = static_cast<Scene> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    juce::ScopedJuceInitialiser_GUI juce;
    hvn::HVNClipperProcessor p;
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    if (scene == atRestShelfOn)
        setPlain (p, "shelfGain", 3.0f);
    p.prepareToPlay (sampleRate, blockSize);

    std::vector<double> source[channels];
    std::vector<double> programme[channels];
    std::vector<double> floorInput;
    for (int c = 0; c < channels; ++c)
    {
        source[c] = passage (c, scene);
        programme[c] = passage (c, atRest);
    }
    // The floor's arguments are the programme after the default drive of 10 dB, in every scene,
    // so that the scenes' ratios compare.
    for (int k = 0; k < passageLength; ++k)
        for (int c = 0; c < channels; ++c)
            floorInput.push_back (3.1622776601683795 * programme[c][static_cast<std::size_t> (k)]);
    std::vector<double> floorOutput (floorInput.size());

    juce::AudioBuffer<Sample> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    double engineSeconds = 0.0;
    double floorSeconds = 0.0;
    int pos = 0;
    int round = 0;
    using clock = std::chrono::steady_clock;

    for (auto _ : state)
    {
        if (pos + blockSize > passageLength)
            pos = 0;
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < blockSize; ++k)
                buffer.setSample (c, k, static_cast<Sample> (source[c][static_cast<std::size_t> (pos + k)]));
        // A new value every block keeps the ramps moving through every sample.
        ++round;
        const float phase = static_cast<float> (round % 16) / 15.0f;
        if (scene == oneMoving)
            setPlain (p, "drive", automations[1].low + phase * (automations[1].high - automations[1].low));
        if (scene == allMoving)
            for (const auto& a : automations)
                setPlain (p, a.id, a.low + phase * (a.high - a.low));

        const auto start = clock::now();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
        const auto middle = clock::now();
        const double* in = floorInput.data() + 2 * pos;
        double* out = floorOutput.data() + 2 * pos;
        for (int i = 0; i < 2 * blockSize; ++i)
            out[i] = std::tanh (in[i]);
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
        const auto end = clock::now();

        engineSeconds += std::chrono::duration<double> (middle - start).count();
        floorSeconds += std::chrono::duration<double> (end - middle).count();
        state.SetIterationTime (std::chrono::duration<double> (middle - start).count());
        pos += blockSize;
    }
    const double frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_frame"] = engineSeconds * 1e9 / frames;
    state.counters["floor_ns"] = floorSeconds * 1e9 / frames;
    state.counters["x_floor"] = engineSeconds / floorSeconds;
    state.SetLabel (sceneNames[scene]);
}

void arguments (benchmark::internal::Benchmark* b)
{
    for (const int scene : {atRest, atRestShelfOn, oneMoving, allMoving, burstThenSilence})
        for (const int block : {32, 512, 4096})
            b->Args ({scene, block});
    b->ArgNames ({"scene", "block"})->UseManualTime();
    // A fixed number of blocks, so that callgrind counts the same blocks in two builds.
    if (const char* fixed = std::getenv ("ZELTO_BENCH_ITERATIONS"))
        if (const long n = std::strtol (fixed, nullptr, 10); n > 0)
            b->Iterations (n);
}

// Prints the ratios to the floor as a table after the usual output.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const auto ratio = run.counters.find ("x_floor");
            const auto ns = run.counters.find ("ns_per_frame");
            if (ratio != run.counters.end() && ns != run.counters.end())
                rows.push_back ({run.benchmark_name(), run.report_label, ns->second.value, ratio->second.value});
        }
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-44s %-22s %10s %9s\n", "benchmark", "scene", "ns/frame", "x floor");
        for (const auto& r : rows)
            std::printf ("%-44s %-22s %10.1f %9.2f\n", r.name.c_str(), r.label.c_str(), r.ns, r.ratio);
    }

private:
    struct Row
    {
        std::string name, label;
        double ns, ratio;
    };
    std::vector<Row> rows;
};
} // namespace

BENCHMARK_TEMPLATE (processor, double)->Apply (arguments);
BENCHMARK_TEMPLATE (processor, float)->Apply (arguments);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
