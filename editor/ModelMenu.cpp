/*
 * Turns model table rows into header text and a ticked popup menu, and decides from LAB and the
 * requested model whether the selector shows.
 */
#include "editor/ModelMenu.h"

namespace hvn
{

juce::String modelText (const dsp::ModelEntry& row)
{
    return juce::String (row.id) + " - " + row.shortName;
}

juce::PopupMenu makeModelMenu (const std::atomic<int>& requestedModel)
{
    juce::PopupMenu menu;

    for (const auto& row : dsp::modelTable)
        menu.addItem (row.version, row.name, true, row.version == requestedModel.load());

    return menu;
}

bool modelSelectorShown (bool labOn, int requestedModel)
{
    return labOn || requestedModel != 1;
}

} // namespace hvn
