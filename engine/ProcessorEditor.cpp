#include "engine/HVNClipperProcessor.h"

#include "editor/HVNClipperEditor.h"

// Apart from the processor, so that a program without the editor can link the processor alone.
namespace hvn
{

juce::AudioProcessorEditor* HVNClipperProcessor::createEditor()
{
    return new HVNClipperEditor (*this);
}

bool HVNClipperProcessor::hasEditor() const
{
    return true;
}

} // namespace hvn
