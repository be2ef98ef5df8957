#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace hosttest
{

juce::File builtBundle();
juce::PluginDescription describeBuiltPlugin();

// A fresh instance of the built plug-in, loaded through JUCE's VST3 hosting.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin();

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

} // namespace hosttest

namespace hosttest
{

// JUCE's VST3 host wraps the plug-in's component state in its own XML; these reach the
// plug-in's own bytes (our block followed by the client's trailer) inside it.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);

// Our block inside the component state with its "modelVersion" replaced; the trailer is kept.
juce::MemoryBlock withModelVersion (const juce::MemoryBlock& component, const juce::String& version);

} // namespace hosttest
