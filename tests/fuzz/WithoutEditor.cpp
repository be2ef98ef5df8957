#include "engine/HVNClipperProcessor.h"

// The fuzz programs build the processor without its editor.
namespace hvn
{

juce::AudioProcessorEditor* HVNClipperProcessor::createEditor()
{
    return nullptr;
}

bool HVNClipperProcessor::hasEditor() const
{
    return false;
}

} // namespace hvn
