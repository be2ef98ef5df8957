/*
 * Finds, describes and loads the built VST3 bundle for the host tests, and takes its saved state
 * apart. A host state is XML whose IComponent element holds the plug-in's own block as base64. The
 * helpers extract that block, put an edited one back, or change the model number inside it.
 */
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

namespace hosttest
{

juce::File builtBundle()
{
    // Follows a symbolic link to the real bundle; a path that is no link is returned as it is.
    return juce::File (ZELTO_VST3_BUNDLE).getLinkedTarget();
}

juce::PluginDescription describeBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());
    // Non-fatal, because gtest's fatal assertions need a void function. With nothing found, an
    // empty description is returned.
    EXPECT_EQ (found.size(), 1) << builtBundle().getFullPathName();
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBuiltPlugin(), 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

} // namespace hosttest

namespace hosttest
{

// Gives an empty block when the state does not parse or has no IComponent element.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock result;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            result.fromBase64Encoding (child->getAllSubText());
    return result;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    juce::MemoryBlock result;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
    {
        if (auto* child = xml->getChildByName ("IComponent"))
        {
            // Old text must go first, or the new base64 would be appended to it.
            child->deleteAllTextElements();
            child->addTextElement (component.toBase64Encoding());
        }
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
    }
    return result;
}

juce::MemoryBlock withModelVersion (const juce::MemoryBlock& component, const juce::String& version)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int)component.getSize());
    EXPECT_NE (xml, nullptr);
    // Measured on the original block, since the edited XML can differ in length: "-1" takes one
    // byte more than "1". The trailer is then copied unchanged behind the new XML.
    const auto ourSize =
        8 + (size_t)juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4) + 1;
    xml->setAttribute ("modelVersion", version);

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    result.append (static_cast<const char*> (component.getData()) + ourSize, component.getSize() - ourSize);
    return result;
}

} // namespace hosttest
