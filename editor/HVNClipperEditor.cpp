#include "editor/HVNClipperEditor.h"

#include "editor/ui/Palette.h"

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
