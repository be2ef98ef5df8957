#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace hvn
{

// Decodes the embedded plate, the 2x one when twoX is set; a null image when it cannot.
juce::Image loadPlate (bool twoX);

// The decoded background plates, shared by every open canvas and freed with the last one.
struct PlateCache
{
    juce::Image plate1x;
    juce::Image plate2x; // declared last so it is released first

    using Decoder = juce::Image (*) (bool twoX);

    // The living cache if there is one, else a new empty one.
    static std::shared_ptr<PlateCache> shared();

    // The plate for a physical pixel scale, decoded on first need. A failed decode leaves the
    // image null, and the next call tries again.
    juce::Image& plateFor (float scale) { return plateFor (scale, loadPlate); }
    juce::Image& plateFor (float scale, Decoder decode);
};

// A canvas's copy of the plate resampled once to its pixel grid: while the scale stays, each
// repaint copies pixels instead of filtering the full plate again.
class ScaledPlate
{
public:
    // Draws plate stretched over the design area, as drawImageTransformed would at this pixel scale.
    void draw (juce::Graphics& g, const juce::Image& plate, juce::Rectangle<int> designArea, float pixelScale);

    const juce::Image& getCopy() const noexcept { return copy; }

private:
    juce::Image copy;
    juce::Image source;
    float copyScale = 0.0f;
};

} // namespace hvn
