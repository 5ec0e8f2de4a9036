// Processor settings: JSON with one case key, equality and hashing; the effect set.

#include <gtest/gtest.h>

#include <functional>

#include "Ostrel/model/ModelJSON.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace ostrel {
namespace {

using nlohmann::json;
using namespace ostrel::testing;
using Kind = DecodingError::Kind;
using PS = ProcessorSettings;

// Reading first counts the keys that name a known case and wants exactly one. An unknown neighbour
// such as "volume" does not count, so that row succeeds, while {} and {"other":{}} both count zero
// and fail just like two known cases do.
TEST(ProcessorSettingsJSON, ReadTable) {
    struct Case {
        const char* text;
        std::optional<PS> expected;  // none: reading fails
        std::optional<Kind> error;
    };
    // The failing rows separate three causes: an absent parameter is keyNotFound, an explicit null
    // is valueNotFound, and a wrong type or a number out of range is typeMismatch. The effect rows
    // sit on the edges of 32 unsigned bits: 4294967295 is read, while 4294967296 and -1 are
    // refused. 34 is 2 + 32, two effects in one number. Mode 7 shows that any such integer is kept
    // as read, whereas 1.5 is refused.
    const std::vector<Case> cases{
        {R"({"gain":{"db":0}})", PS(PS::Gain{0}), {}},
        {R"({"gain":{"db":-3},"volume":{"db":1}})", PS(PS::Gain{-3}), {}},  // not a case name: ignored
        {R"({"gain":{"db":2,"extra":true}})", PS(PS::Gain{2}), {}},
        {R"({"limiter":{"ceilingDB":-1.0,"releaseMs":80.0}})", PS::defaultLimiter(), {}},
        {R"({"compressor":{"thresholdDB":-24,"ratio":4,"attackMs":10,"releaseMs":200,"makeupDB":6}})",
         PS::defaultCompressor(),
         {}},
        {R"({"highPass":{"frequencyHz":80}})", PS::defaultHighPass(), {}},
        {R"({"noiseGate":{"thresholdDB":-50,"releaseMs":150}})", PS::defaultNoiseGate(), {}},
        {R"({"noiseReduction":{"strength":0.6}})", PS::defaultNoiseReduction(), {}},
        {R"({"rnnoise":{"strength":1}})", PS::defaultRNNoise(), {}},
        {R"({"echoCancellation":{"strength":0.7}})", PS::defaultEchoCancellation(), {}},
        {R"({"monoToStereo":{"mode":1}})", PS(PS::MonoToStereo{1}), {}},
        {R"({"monoToStereo":{"mode":7}})", PS(PS::MonoToStereo{7}), {}},
        {R"({"ducking":{"thresholdDB":-40,"reductionDB":12,"attackMs":40,"releaseMs":600,"includePriority":true}})",
         PS::defaultDucking(),
         {}},
        {R"({"effects":{"_0":34}})", PS(PS::Effects{EffectSet{EffectSet::reverb, EffectSet::chipmunk}}), {}},
        {R"({"effects":{"_0":128}})", PS(PS::Effects{EffectSet(128)}), {}},
        {R"({"effects":{"_0":4294967295}})", PS(PS::Effects{EffectSet(0xFFFFFFFFu)}), {}},
        {R"({})", {}, Kind::typeMismatch},
        {R"({"other":{}})", {}, Kind::typeMismatch},
        {R"({"gain":{"db":0},"limiter":{"ceilingDB":-1,"releaseMs":80}})", {}, Kind::typeMismatch},
        {R"({"limiter":{"ceilingDB":-1}})", {}, Kind::keyNotFound},
        {R"({"limiter":{"ceilingDB":-1,"releaseMs":null}})", {}, Kind::valueNotFound},
        {R"({"monoToStereo":{"mode":1.5}})", {}, Kind::typeMismatch},
        {R"({"effects":{"_0":-1}})", {}, Kind::typeMismatch},
        {R"({"effects":{"_0":4294967296}})", {}, Kind::typeMismatch},
        {R"({"ducking":{"thresholdDB":-40,"reductionDB":12,"attackMs":40,"releaseMs":600,"includePriority":1}})",
         {},
         Kind::typeMismatch},
        {R"({"gain":{"db":"0"}})", {}, Kind::typeMismatch},
        {R"({"gain":0})", {}, Kind::typeMismatch},
        {R"(["gain"])", {}, Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<PS> read;
        // The lambda assigns `read` only after decoding succeeds, so a throwing row leaves it
        // empty.
        const auto failure = decodingFailure([&] { read = fromJSON<PS>(json::parse(c.text)); });
        // Comparing texts also covers the good rows: with no error expected, both sides must be
        // "success".
        EXPECT_EQ(kindText(failure), kindText(c.error));
        if (c.expected) {
            EXPECT_EQ(read, c.expected);
        }
    }
}

// Decoding a whole card puts the settings one level down, which gives the error a path to report.
// The path stops at "processor", the object whose keys were counted, for zero keys as well as for
// two.
TEST(ProcessorSettingsJSON, WrongKeyCountMessage) {
    for (const char* text : {R"({})", R"({"gain":{"db":0},"effects":{"_0":0}})"}) {
        try {
            (void)fromJSON<AudioNode>(json::parse(std::string(R"({"id":)") + idJSON(1) +
                                                  R"(,"name":"P","kind":"processor","processor":)" + text + "}"));
            // Reached only if decoding did not throw; FAIL leaves the test at once, so a later
            // text is then not tried.
            FAIL() << text;
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), Kind::typeMismatch);
            EXPECT_EQ(e.description(), "Invalid number of keys found, expected one.");
            EXPECT_EQ(e.codingPath(), "processor");
        }
    }
}

// The comparison is on the dumped text, so it fixes more than the values. Parameters appear in
// alphabetical order, as the JSON object sorts them, and whole numbers appear without a fraction:
// a ratio of 4 must be written as 4, although nlohmann dumps a floating-point 4 as 4.0.
TEST(ProcessorSettingsJSON, WritesOneCaseKeyWithItsParameters) {
    struct Case {
        PS settings;
        const char* text;
    };
    const std::vector<Case> cases{
        {PS(PS::Gain{0}), R"({"gain":{"db":0}})"},
        {PS::defaultCompressor(),
         R"({"compressor":{"attackMs":10,"makeupDB":6,"ratio":4,"releaseMs":200,"thresholdDB":-24}})"},
        {PS::defaultLimiter(), R"({"limiter":{"ceilingDB":-1,"releaseMs":80}})"},
        {PS::defaultHighPass(), R"({"highPass":{"frequencyHz":80}})"},
        {PS::defaultNoiseGate(), R"({"noiseGate":{"releaseMs":150,"thresholdDB":-50}})"},
        {PS::defaultNoiseReduction(), R"({"noiseReduction":{"strength":0.6}})"},
        {PS::defaultRNNoise(), R"({"rnnoise":{"strength":1}})"},
        {PS::defaultEchoCancellation(), R"({"echoCancellation":{"strength":0.7}})"},
        {PS::defaultMonoToStereo(), R"({"monoToStereo":{"mode":0}})"},
        {PS::defaultDucking(),
         R"({"ducking":{"attackMs":40,"includePriority":true,"reductionDB":12,"releaseMs":600,"thresholdDB":-40}})"},
        {PS(PS::Effects{}), R"({"effects":{"_0":0}})"},
        {PS(PS::Effects{EffectSet(128 | 1)}), R"({"effects":{"_0":129}})"},
        {PS(PS::Gain{-0.1}), R"({"gain":{"db":-0.1}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toJSON(c.settings).dump(), c.text);
        // The way back must give an equal value, including 129, which is effect bit 1 plus bit 128
        // that no effect owns.
        EXPECT_EQ(fromJSON<PS>(json::parse(c.text)), c.settings);
    }
}

// JSON has no infinity, and nlohmann would dump one as null, which could not be read back as a
// number. Encoding therefore has to throw, with a path that names the case and then the parameter.
TEST(ProcessorSettingsJSON, NonFiniteParameterIsRefused) {
    PS s = PS::defaultCompressor();
    // `get` gives access to the parameters held inside `s`, so this write changes the value that
    // is encoded below.
    s.get<PS::Compressor>()->ratio = HUGE_VAL;
    try {
        (void)toJSON(s);
        FAIL() << "written";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.codingPath(), "compressor.ratio");
    }
}

TEST(ProcessorSettings, EqualityAndHash) {
    EXPECT_EQ(PS(PS::Limiter{-1, 80}), PS(PS::Limiter{-1.0, 80.0}));
    EXPECT_EQ(PS(PS::Gain{-0.0}), PS(PS::Gain{0}));
    // Equal values must hash equally or unordered containers lose them. -0.0 equals 0 but has a
    // different bit pattern, so hashing the raw bits would break this line.
    EXPECT_EQ(PS(PS::Gain{-0.0}).hash(), PS(PS::Gain{0}).hash());
    // The first four numbers agree position by position; the case itself has to make the two
    // unequal.
    EXPECT_NE(PS(PS::Compressor{-40, 12, 40, 600, 6}), PS(PS::Ducking{-40, 12, 40, 600, true}));
    EXPECT_NE(PS(PS::NoiseReduction{0.5}), PS(PS::RNNoise{0.5}));  // same numbers, other case
    // NaN keeps its floating-point meaning, so a value holding one is not even equal to itself.
    const PS nan(PS::Gain{std::nan("")});
    EXPECT_NE(nan, nan);
    EXPECT_NE(PS(PS::Effects{EffectSet(128)}), PS(PS::Effects{}));
    EXPECT_EQ(PS().kind(), PS::Kind::gain);
}

// With the bits of the descriptor table below, `s` runs through 1, 5, 5, 1 and 65. `insert`
// reports whether the member was new, while `remove` and `update` return the part that was already
// in the set, or none when nothing overlapped.
TEST(EffectSet, Operations) {
    EffectSet s{EffectSet::echo};
    auto [inserted, member] = s.insert(EffectSet::echo);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(member, EffectSet::echo);
    EXPECT_TRUE(s.insert(EffectSet::robot).first);
    EXPECT_EQ(s.remove(EffectSet::phone), std::nullopt);
    EXPECT_EQ(s, (EffectSet{EffectSet::echo, EffectSet::robot}));
    // Removing 4 + 8 from 5 takes out only 4, and just that overlap comes back.
    EXPECT_EQ(s.remove(EffectSet{EffectSet::robot, EffectSet::phone}), EffectSet::robot);
    // The set holds 1 and receives 1 + 64: the old overlap 1 is returned and the set becomes 65.
    EXPECT_EQ(s.update(EffectSet{EffectSet::echo, EffectSet::monster}), EffectSet::echo);
    EXPECT_EQ(s.rawValue, 65u);
    EXPECT_TRUE(EffectSet(0).isEmpty());
    EXPECT_TRUE(EffectSet::echo.isSubset(s));
    EXPECT_TRUE(EffectSet::phone.isDisjoint(s));
    // Bits that belong to no effect survive every operation and the coding.
    EffectSet high(0x100u | 2u);
    high.subtract(EffectSet::reverb);
    EXPECT_EQ(high.rawValue, 0x100u);
    EXPECT_EQ(fromJSON<EffectSet>(toJSON(high)), high);
    // On its own a set is coded as a bare number; the "_0" wrapper belongs to the processor
    // settings.
    EXPECT_EQ(toJSON(high), json(256));
}

TEST(EffectSet, DescriptorsInBitOrder) {
    const auto& all = EffectSet::all();
    // Must stop the test on a mismatch, because the loop below indexes `expected` by the size of
    // `all`.
    ASSERT_EQ(all.size(), 7u);
    const std::vector<std::pair<const char*, const char*>> expected{
        {"Echo", "dot.radiowaves.forward"}, {"Hall", "building.columns"},  {"Roboter", "cpu"},
        {"Telefon", "phone.fill"},          {"Megafon", "megaphone.fill"}, {"Chipmunk", "hare.fill"},
        {"Monster", "tortoise.fill"},
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Position and bit are tied together: index 0 is 1 and index 6 is 64, which makes 128 the
        // first bit without an effect.
        EXPECT_EQ(all[i].id(), 1u << i);
        EXPECT_EQ(all[i].titleKey, expected[i].first);
        EXPECT_EQ(all[i].symbol, expected[i].second);
    }
}

}  // namespace
}  // namespace ostrel
