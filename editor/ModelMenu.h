#pragma once

#include "engine/dsp/ModelTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace hvn
{

// The header's model text for a table row: "v1 - bias + tanh".
juce::String modelText (const dsp::ModelEntry& row);

// One item per model, in table order, with the model's version as item ID; the requested model
// (read afresh for each row) carries the tick.
juce::PopupMenu makeModelMenu (const std::atomic<int>& requestedModel);

// The MODEL selector shows while LAB is on, and always while a model other than v1 is chosen,
// so that a non-default model can never hide behind LAB.
bool modelSelectorShown (bool labOn, int requestedModel);

} // namespace hvn
