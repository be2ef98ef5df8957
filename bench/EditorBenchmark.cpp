// What the editor spends on the animated stone, per timer tick: the repaint of the stone's
// square at the default and the largest window, with a new frame (decodes included) and with
// the same frame again, and the decode of one embedded frame on its own.
#include "BinaryData.h"
#include "editor/HVNClipperEditor.h"
#include "editor/ui/JpegDecoding.h"
#include "engine/HVNClipperProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

// The stone's partial repaint square in editor pixels: (106, 106, 308, 308) of the stone at
// (277, 40) on the canvas, scaled and grown by a pixel.
juce::Rectangle<int> stoneSquare (float scale)
{
    return juce::Rectangle<float> (277.0f + 106.0f, 40.0f + 106.0f, 308.0f, 308.0f)
        .transformedBy (juce::AffineTransform::scale (scale))
        .getSmallestIntegerContainer()
        .expanded (1);
}

struct EditorRig
{
    explicit EditorRig (int width)
    {
        processor.heatLevel = 0.7f;
        editor.reset (processor.createEditorIfNeeded());
        editor->setSize (width, juce::roundToInt (width / (1075.0 / 639.0)));
        // In a window of its own, as the stone's pixel grid is the window's.
        editor->addToDesktop (0);
        // Like the window's back buffer: an opaque image of the whole editor.
        window = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        square = stoneSquare (static_cast<float> (width) / 1075.0f);
        paintSquare(); // plates and the first frame, as the first paint finds them
    }

    ~EditorRig() { editor.reset(); }

    void paintSquare()
    {
        juce::Graphics g (window);
        g.reduceClipRegion (square);
        editor->paintEntireComponent (g, true);
    }

    hvn::ui::LavaStone& stone() { return dynamic_cast<hvn::HVNClipperEditor&> (*editor).getCanvas().getStone(); }

    hvn::HVNClipperProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image window;
    juce::Rectangle<int> square;
};

// One tick of the running animation: the frame has moved on since the last paint, so the
// repaint decodes it (both layers, the level shows the bright one) and draws it.
void stoneTickNewFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EditorRig rig (static_cast<int> (state.range (0)));

    for (auto _ : state)
    {
        const auto frame = rig.stone().currentFrame();
        while (rig.stone().currentFrame() == frame)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));

        const auto start = std::chrono::steady_clock::now();
        rig.paintSquare();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}

// A repaint that finds the frame already drawn once (the stone frozen): drawing only.
void stoneRepaintSameFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EditorRig rig (static_cast<int> (state.range (0)));
    rig.stone().setFrozen (true);
    rig.paintSquare();

    for (auto _ : state)
        rig.paintSquare();
}

// One embedded frame decoded as the stone decodes each layer, into the image it already holds
// (reader 0), only the rows and columns that the stone's disc reaches (reader 2, as the stone
// does), and through JUCE's reader into a new image (reader 1) for comparison.
void frameDecode (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    hvn::ui::FrameResource frame;
    frame.data = BinaryData::getNamedResource ("blaze_1x_l_0000_jpg", frame.size);
    juce::Image image;

    for (auto _ : state)
    {
        if (state.range (0) == 0)
            hvn::ui::decodeJpegInto (frame.data, frame.size, image);
        else if (state.range (0) == 2)
            hvn::ui::decodeJpegInto (frame.data, frame.size, image, {62, 369}, {64, 371});
        else
            image = juce::ImageFileFormat::loadFrom (frame.data, static_cast<size_t> (frame.size));
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

} // namespace

BENCHMARK (stoneTickNewFrame)
    ->ArgName ("width")
    ->Arg (860)
    ->Arg (2150)
    ->UseManualTime()
    ->Iterations (60)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (stoneRepaintSameFrame)->ArgName ("width")->Arg (860)->Arg (2150)->Unit (benchmark::kMillisecond);
BENCHMARK (frameDecode)->ArgName ("reader")->Arg (0)->Arg (2)->Arg (1)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
