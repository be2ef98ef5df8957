#pragma once

#include <juce_core/juce_core.h>

namespace hvn::ui
{

// The about page's texts that depend on the build and the installation; the owner of the
// overlay fills a fresh one every time it opens it.
struct AboutInfo
{
    juce::String version;
    // Drawn only when not empty and different from "v" + version.
    juce::String displayVersion;
    // Full path of the installed notices file; empty shows the bare file name.
    juce::String noticesPath;
};

} // namespace hvn::ui
