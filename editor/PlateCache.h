#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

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
    // Draws plate stretched over the design area, as drawImageTransformed would at this pixel
    // scale. Where the plate lies on the pixel grid, the pixels of skip (in the plate's pixels
    // at this scale, its pixel (0, 0) on the design area's origin) are left out.
    void draw (juce::Graphics& g, const juce::Image& plate, juce::Rectangle<int> designArea, float pixelScale,
               juce::Rectangle<int> skip = {});

    const juce::Image& getCopy() const noexcept { return copy; }

private:
    void drawAround (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& whole,
                     juce::Rectangle<int> skip);

    juce::Image copy;
    juce::Image source;
    float copyScale = 0.0f;

    // The parts of an image around a skipped area, each with its place in the image.
    struct Piece
    {
        juce::Point<int> at;
        juce::Image image;
    };
    std::vector<Piece> pieces;
    juce::Image piecesOf;
    juce::Rectangle<int> piecesSkip;
};

} // namespace hvn
