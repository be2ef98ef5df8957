#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace hvn::ui
{

// Per image row, the first and last column whose alpha is not 0 (first > last: none).
using Spans = std::vector<std::pair<int, int>>;
Spans coveredSpans (const juce::Image& image);

// The lava stone's frame in one premultiplied ARGB image of the mask's size: the RGB base
// through the mask, the RGB overlay over it at overlayAlpha (0..255, 0 for none), blended as
// the renderer blends images drawn through a clip. All images of the mask's size; spans are
// the mask's, and target's pixels outside them are left as they are.
void composeFrame (const juce::Image& base, const juce::Image& overlay, int overlayAlpha, const juce::Image& maskImage,
                   const Spans& spans, juce::Image& target);

// The same for frames of another size, stretched over the mask by the renderer.
void composeStretched (const juce::Image& base, const juce::Image& overlay, float opacity, const juce::Image& maskImage,
                       juce::Image& target);

// Bilinear resampling of a premultiplied ARGB image onto target's size, computing only what
// the source's covered spans reach; computed, when given, receives the target's spans that
// were computed (every other pixel is cleared).
void resampleBilinear (const juce::Image& source, const Spans& spans, juce::Image& target, Spans* computed = nullptr);

// What resampleOver keeps between calls, so that no call allocates once the sizes stay.
struct ResampleWorkspace
{
    struct Tap
    {
        int first, second;
        juce::uint32 weight; // of the second, out of 256
    };
    struct Across
    {
        int line = -1;
        size_t begin = 0, end = 0; // columns computed; the others are 0
        std::vector<juce::uint8> channels;
    };
    juce::Point<int> from, to;
    std::vector<Tap> columns, rows;
    Across across[2];
    std::vector<juce::uint8> out;
};

// resampleBilinear onto an image of size, blended over under into target as blendOver does,
// without the resampled image in between: the same pixels to the bit.
void resampleOver (const juce::Image& source, const Spans& spans, juce::Point<int> size, const juce::Image& under,
                   juce::Point<int> at, juce::Image& target, ResampleWorkspace& workspace);

// The renderer's blend of a premultiplied ARGB image drawn at full opacity over an opaque
// one, into an RGB image: target's pixels become under's with over's pixel (0, 0) placed on
// under's pixel at, along each of over's row spans. target and under are RGB images of the
// same size; target's other pixels are left as they are.
void blendOver (const juce::Image& over, const Spans& spans, const juce::Image& under, juce::Point<int> at,
                juce::Image& target);

} // namespace hvn::ui
