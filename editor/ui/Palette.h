#pragma once

#include <juce_graphics/juce_graphics.h>

// The design's shared colours, all opaque; widgets apply their own alpha where they need it.
namespace hvn::ui::Palette
{

inline const juce::Colour textPrimary{0xffe8e4e0};
inline const juce::Colour textSecondary{0xff8a8480};
inline const juce::Colour entryBackground{0xff100e0c};
inline const juce::Colour overlayOutline{0xff3a332d};
inline const juce::Colour modelBoxOutline{0xff2e2925};
inline const juce::Colour hotRed{0xffff3a00};
inline const juce::Colour overlayRule{0xff1e1b18};
inline const juce::Colour modelBoxFill{0xff0c0b0a};
inline const juce::Colour switchOutline{0xff35302b};
inline const juce::Colour switchKnobOff{0xff5a534d};
inline const juce::Colour accent{0xffff7a1a};
inline const juce::Colour page{0xff060606};
inline const juce::Colour amber{0xffffc46a};
// Same value as entryBackground, kept apart so the switch and close button can change alone.
inline const juce::Colour switchFill{0xff100e0c};

} // namespace hvn::ui::Palette
