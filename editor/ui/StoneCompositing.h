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
// the source's covered spans reach.
void resampleBilinear (const juce::Image& source, const Spans& spans, juce::Image& target);

} // namespace hvn::ui
