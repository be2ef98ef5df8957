#include "editor/PlateCache.h"

#include "BinaryData.h"

namespace hvn
{
namespace
{

// Only a strictly larger scale takes the big plate; NaN compares false and takes the small one.
constexpr float twoXThreshold = 1.01f;

struct CacheHolder
{
    juce::SpinLock lock;
    std::weak_ptr<PlateCache> cache;
};

} // namespace

juce::Image loadPlate (bool twoX)
{
    const auto* data = twoX ? BinaryData::plate_2x_png : BinaryData::plate_1x_png;
    const auto size = twoX ? BinaryData::plate_2x_pngSize : BinaryData::plate_1x_pngSize;
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

std::shared_ptr<PlateCache> PlateCache::shared()
{
    static CacheHolder holder;

    const juce::SpinLock::ScopedLockType scoped (holder.lock);

    if (auto living = holder.cache.lock())
        return living;

    // Plain new rather than make_shared: the holder's weak reference outlives every cache and
    // would otherwise pin the cache's storage.
    std::shared_ptr<PlateCache> created (new PlateCache());
    holder.cache = created;
    return created;
}

juce::Image& PlateCache::plateFor (float scale, Decoder decodePlate)
{
    const auto twoX = scale > twoXThreshold;
    auto& plate = twoX ? plate2x : plate1x;

    if (plate.isNull())
        plate = decodePlate (twoX);

    return plate;
}

} // namespace hvn
