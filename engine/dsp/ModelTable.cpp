/*
 * Linear scan of the model table; the returned reference points into static storage.
 */
#include "engine/dsp/ModelTable.h"

namespace hvn::dsp
{
const ModelEntry& findModel (int version)
{
    for (const auto& entry : modelTable)
        if (entry.version == version)
            return entry;
    return modelTable[0];
}
} // namespace hvn::dsp
