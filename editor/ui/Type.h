#pragma once

#include "editor/ui/TrackedStyle.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace hvn::ui::Type
{

// The six embedded typefaces, shared by every open editor. Only Type.cpp knows its layout;
// everyone else holds it through library() or a FontHandle.
class FontLibrary;

// The process-wide library, built from the embedded font files if none is alive.
std::shared_ptr<FontLibrary> library();

// Keeps the library alive for as long as the handle lives.
class FontHandle
{
public:
    FontHandle();

    const std::shared_ptr<FontLibrary>& get() const noexcept { return fonts; }

private:
    std::shared_ptr<FontLibrary> fonts;
};

enum class Weight : int
{
    regular = 0,
    medium = 1,
    semiBold = 2,
    bold = 3
};

juce::Typeface::Ptr loadTypeface (const void* data, int size);

// A null typeface gives JUCE's default typeface at that height.
juce::Font makeFont (juce::Typeface::Ptr typeface, float height);

// Saira; any value outside the enum gives Medium.
juce::Font font (float height, Weight weight = Weight::regular);
juce::Font semiBold (float height);
juce::Font bold (float height);
juce::Font mono (float height, bool medium = false);

// Saira Medium, the look-and-feel's default sans-serif.
juce::Typeface::Ptr uiTypeface();

void drawTracked (juce::Graphics& g, const juce::String& text, float x, float baseline, const TrackedStyle& style);
float trackedWidth (const juce::String& text, const TrackedStyle& style);
void drawTrackedCentred (juce::Graphics& g, const juce::String& text, float centreX, float baseline,
                         const TrackedStyle& style);
void drawTrackedRight (juce::Graphics& g, const juce::String& text, float rightX, float baseline,
                       const TrackedStyle& style);

struct GradientStop
{
    double position = 0.0;
    juce::Colour colour;
};

juce::ColourGradient verticalGradient (juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom);

// Needs at least one stop; positions outside 0..1 are clamped.
juce::ColourGradient radialGradient (juce::Rectangle<float> r, const std::vector<GradientStop>& stops);

// r with its top-right corner cut off by c along both edges.
juce::Path chamferedPanel (juce::Rectangle<float> r, float c);

} // namespace hvn::ui::Type
