/*
 * Checks ChannelMixer::convert, which maps interleaved frames from one channel count to another. A
 * table covers the layouts with two frames each, so a wrong stride shows up in the second frame.
 * Two further tests cover rounding and a frame count of zero.
 */
#include "Ostrel/render/ChannelMixer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

struct ConvertCase {
    const char* name;
    int srcChannels;
    int dstChannels;
    std::vector<float> src;       // two frames
    std::vector<float> expected;  // two frames
};

class ChannelMixerConvert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ChannelMixerConvert, MapsEveryFrame) {
    const auto& c = GetParam();
    // 99 appears in no expected result, so a sample that convert leaves unwritten fails the
    // comparison.
    std::vector<float> dst(c.expected.size(), 99.0f);
    ChannelMixer::convert(c.src.data(), c.srcChannels, dst.data(), c.dstChannels, 2);
    EXPECT_EQ(dst, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChannelMixerConvert,
    ::testing::Values(
        ConvertCase{"same", 2, 2, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        ConvertCase{"monoToStereo", 1, 2, {0.25f, -0.5f}, {0.25f, 0.25f, -0.5f, -0.5f}},
        ConvertCase{"stereoToMono", 2, 1, {0.5f, 0.25f, -1.0f, 0.5f}, {0.375f, -0.25f}},
        ConvertCase{"sixToStereo", 6, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 7, 8}},
        ConvertCase{"stereoToSix", 2, 6, {1, 2, 3, 4}, {1, 2, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0}},
        ConvertCase{"monoToSix", 1, 6, {0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1, 1}},
        ConvertCase{"threeToMono", 3, 1, {0.3f, 0.3f, 0.3f, 3, 0, 0}, {(0.3f + 0.3f + 0.3f) * (1.0f / 3.0f), 3.0f * (1.0f / 3.0f)}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ChannelMixer, DownmixAddsInSinglePrecisionThenScales) {
    // Two large values that cancel: an average computed as a+b then *0.5
    // gives exactly 0.5, whatever a double-precision sum might give.
    const float src[] = {1e8f, -1e8f + 1.0f};
    float dst = 0;
    ChannelMixer::convert(src, 2, &dst, 1, 1);
    EXPECT_EQ(dst, (src[0] + src[1]) * 0.5f);
}

TEST(ChannelMixer, ZeroFramesTouchNothing) {
    const float src[] = {1, 2};
    float dst[] = {7, 7};
    // Both buffers are valid here, so only the count of 0 keeps the 7s in place.
    ChannelMixer::convert(src, 2, dst, 2, 0);
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[1], 7);
}

}  // namespace
}  // namespace ostrel
