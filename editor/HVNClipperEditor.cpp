#include "editor/HVNClipperEditor.h"

#include "editor/ui/Palette.h"

#include <cmath>

namespace hvn
{

HVNClipperEditor::HVNClipperEditor (HVNClipperProcessor& p)
    : juce::AudioProcessorEditor (p), canvas (p), tooltipWindow (this)
{
    setLookAndFeel (&editorLookAndFeel);
    addAndMakeVisible (canvas);

    setResizable (true, true);
    setOpaque (true);

    if (auto* limits = getConstrainer())
    {
        limits->setFixedAspectRatio (aspectRatio);
        limits->setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    }

    setSize (initialWidth, initialHeight);
}

HVNClipperEditor::~HVNClipperEditor()
{
    setLookAndFeel (nullptr);
}

void HVNClipperEditor::paint (juce::Graphics& g)
{
    // JUCE paints under a transformed opaque child all the same: leave out the whole pixels
    // that the canvas covers, so only an uncovered strip is filled.
    const auto covered =
        juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (designWidth), static_cast<float> (designHeight))
            .transformedBy (canvas.getTransform());
    const auto inside = juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::ceil (covered.getX())), static_cast<int> (std::ceil (covered.getY())),
        static_cast<int> (std::floor (covered.getRight())), static_cast<int> (std::floor (covered.getBottom())));
    if (canvas.isVisible() && !inside.isEmpty())
        g.excludeClipRegion (inside);

    g.fillAll (ui::Palette::page);
}

// Only the canvas's scale follows the window: its own bounds, and so its layout, never change.
void HVNClipperEditor::resized()
{
    const auto scale = static_cast<float> (getWidth() / static_cast<double> (designWidth));

    canvas.setTransform ({});
    canvas.setBounds (0, 0, designWidth, designHeight);
    canvas.setTransform (juce::AffineTransform::scale (scale));
}

} // namespace hvn
