/*
 * Pins the model table row by row and checks how findModel picks a row. Each expected
 * configuration starts as a default ModelConfig and takes over three fields from the test's own
 * rows, so a change to another field in the table shows up as a mismatch. The lookup test compares
 * addresses, which ties findModel to the table's own entries and to their order.
 */
#include "engine/dsp/ModelTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hvn::dsp
{
namespace
{
// Compares every field, so a row differs from another only where expected.
void expectSameConfig (const ModelConfig& a, const ModelConfig& b)
{
    // Equality is exact, doubles included. The list is kept by hand: a field added to ModelConfig
    // needs its own line here, or a row could change it unnoticed.
    EXPECT_EQ (a.curve, b.curve);
    EXPECT_EQ (a.clipLevel, b.clipLevel);
    EXPECT_EQ (a.clipGain, b.clipGain);
    EXPECT_EQ (a.clipVariant, b.clipVariant);
    EXPECT_EQ (a.symmetryScale, b.symmetryScale);
    EXPECT_EQ (a.symmetryPositive, b.symmetryPositive);
    EXPECT_EQ (a.dcMode, b.dcMode);
    EXPECT_EQ (a.dcBlockerHz, b.dcBlockerHz);
    EXPECT_EQ (a.onePoleDesign, b.onePoleDesign);
    EXPECT_EQ (a.lowCutMatchedGain, b.lowCutMatchedGain);
    EXPECT_EQ (a.shelfDesign, b.shelfDesign);
    EXPECT_EQ (a.shelfPlacement, b.shelfPlacement);
    EXPECT_EQ (a.shelfKeepCut, b.shelfKeepCut);
    EXPECT_EQ (a.shelfQ, b.shelfQ);
    EXPECT_EQ (a.dryMode, b.dryMode);
    EXPECT_EQ (a.mixLaw, b.mixLaw);
    EXPECT_EQ (a.driveCompMode, b.driveCompMode);
    EXPECT_EQ (a.driveCompExponent, b.driveCompExponent);
    EXPECT_EQ (a.bypassAtLimits, b.bypassAtLimits);
    EXPECT_EQ (a.highCutLimitHz, b.highCutLimitHz);
    EXPECT_EQ (a.lowCutLimitHz, b.lowCutLimitHz);
    EXPECT_EQ (a.stereoLinked, b.stereoLinked);
    EXPECT_EQ (a.wetDelay, b.wetDelay);
    EXPECT_EQ (a.maxCutoffRatio, b.maxCutoffRatio);
}
} // namespace

TEST (ModelTable, RowsDifferFromDefaultsOnlyWhereListed)
{
    struct Row
    {
        int version;
        const char* id;
        const char* shortName;
        std::uint8_t curve;
        std::uint8_t variant;
        double symmetryScale;
    };
    // Must stay in the order of modelTable, because the loop pairs the two by position.
    const Row rows[] = {{1, "v1", "bias + tanh", 0, 0, 1.0},
                        {2, "v2", "input scale + tanh", 0, 1, 1.1227},
                        {3, "v3", "thresholds + tanh", 0, 3, 0.736},
                        {4, "v4", "bias + atan", 1, 0, 1.16}};
    int i = 0;
    for (const auto& entry : modelTable)
    {
        SCOPED_TRACE (entry.id);
        // The index is used before the count is checked, so rows needs at least as many entries as
        // modelTable.
        const Row& row = rows[i++];
        EXPECT_EQ (entry.version, row.version);
        EXPECT_STREQ (entry.id, row.id);
        EXPECT_STREQ (entry.shortName, row.shortName);
        // Starts from the defaults, so the three assignments below are the full list of permitted
        // differences.
        ModelConfig expected;
        expected.curve = row.curve;
        expected.clipVariant = row.variant;
        expected.symmetryScale = row.symmetryScale;
        expectSameConfig (entry.config, expected);
    }
    // Catches a table that has become shorter, which the loop alone would pass.
    EXPECT_EQ (i, 4);
    EXPECT_STREQ (modelTable[0].name, "M0 - bias + tanh (provisional)");
    EXPECT_STREQ (modelTable[3].name, "Bias + scaled atan (provisional)");
    EXPECT_EQ (ModelConfig{}.shelfQ, std::sqrt (0.5));
}

TEST (ModelTable, FindModelFallsBackToFirstRow)
{
    // Versions count from 1 and indices from 0, so version 3 must be the entry at index 2 itself,
    // not an equal copy.
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ (&findModel (v), &modelTable[v - 1]);
    for (int v : {0, 5, -1, 1000})
        EXPECT_EQ (&findModel (v), &modelTable[0]) << v;
}
} // namespace hvn::dsp
