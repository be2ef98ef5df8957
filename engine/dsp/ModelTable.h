/*
 * Holds the built-in models as compile-time rows that pair a version and names with a full
 * ModelConfig. The default member values describe the first row, and makeConfig() overrides three
 * fields for the others, so changing a default changes each row that does not set that field. The
 * filters read their own config member when their coefficients are computed.
 */
#pragma once

#include <cstdint>

namespace hvn::dsp
{
// Engine settings of one clip model; a default record is model "v1".
struct ModelConfig
{
    std::uint8_t curve = 0;
    double clipLevel = 1.0;
    double clipGain = 1.0;
    std::uint8_t clipVariant = 0;
    double symmetryScale = 1.0;
    bool symmetryPositive = true;
    std::uint8_t dcMode = 1;
    double dcBlockerHz = 5.0;
    std::uint8_t onePoleDesign = 0;
    bool lowCutMatchedGain = false;
    std::uint8_t shelfDesign = 0;
    // 0 puts the pole at the shelf frequency, 1 the zero; any other value centres the two around
    // it geometrically.
    std::uint8_t shelfPlacement = 2;
    bool shelfKeepCut = false;
    double shelfQ = 0.7071067811865476;
    std::uint8_t dryMode = 1;
    std::uint8_t mixLaw = 0;
    std::uint8_t driveCompMode = 0;
    double driveCompExponent = 0.5;
    bool bypassAtLimits = false;
    double highCutLimitHz = 20000.0;
    double lowCutLimitHz = 20.0;
    bool stereoLinked = false;
    std::int32_t wetDelay = 0;
    // Has to stay below 0.5: the tangent in the bilinear designs grows without bound as the
    // cut-off nears half the rate.
    double maxCutoffRatio = 0.49;
};

struct ModelEntry
{
    int version;
    const char* id;
    const char* name;
    const char* shortName;
    ModelConfig config;
};

namespace detail
{
constexpr ModelConfig makeConfig (std::uint8_t curve, std::uint8_t clipVariant, double symmetryScale)
{
    ModelConfig c{};
    c.curve = curve;
    c.clipVariant = clipVariant;
    c.symmetryScale = symmetryScale;
    return c;
}
} // namespace detail

inline constexpr ModelEntry modelTable[4] = {
    {1, "v1", "M0 - bias + tanh (provisional)", "bias + tanh", ModelConfig{}},
    {2, "v2", "Input scaled per half-wave + tanh (provisional)", "input scale + tanh",
     detail::makeConfig (0, 1, 1.1227)},
    {3, "v3", "Separate thresholds per half-wave + tanh (provisional)", "thresholds + tanh",
     detail::makeConfig (0, 3, 0.736)},
    {4, "v4", "Bias + scaled atan (provisional)", "bias + atan", detail::makeConfig (1, 0, 1.16)},
};

// The row with this version; unknown numbers fall back to the first row.
const ModelEntry& findModel (int version);
} // namespace hvn::dsp
