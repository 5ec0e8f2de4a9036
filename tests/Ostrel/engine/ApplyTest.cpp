// Applies of the engine on a simulated system (manual clocking, so no
// callback runs unless a test steps it): plans, reuse, rewiring, failures.
#include "tests/Ostrel/engine/EngineRig.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace ostrel;
using ostrel::testing::cable;
using ostrel::testing::deviceCard;
using ostrel::testing::EngineRig;
using ostrel::testing::processorCard;
using Warning = AudioEngine::Warning;
using Status = AudioEngine::Status;
using Endpoints = std::map<NodeID, RunningEndpointRef>;

constexpr hal::Status kRefused = hal::Status(hal::fourCC("nope"));

// Microphone, speakers, a headset with both directions, a second
// microphone, speakers at 44.1 kHz and an output with two streams.
void standardDevices(EngineRig& r) {
    r.device("mic", "Microphone", {1}, {});
    r.device("spk", "Speakers", {}, {2});
    r.device("headset", "Headset", {1}, {2});
    r.device("mic2", "Second Mic", {1}, {});
    r.device("spk44", "Speakers 44k", {}, {2}, 44100);
    r.device("multi", "Multi", {}, {2, 2});
}

// Microphone → Gain → Speakers.
void micGainSpeakers(EngineRig& r) {
    r.card(deviceCard("Mic", NodeDirection::input, "mic"));
    r.card(processorCard("Gain", ProcessorSettings::Gain{-6}));
    r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    cable(r.graph, r["Mic"], r["Gain"]);
    cable(r.graph, r["Gain"], r["Speakers"]);
}

// One row of the table. For a row with a single apply, `second` stays default-constructed and says
// nothing, and `before` equals the endpoints the engine still has, so such rows look at `first`
// and the rig.
struct ApplyCase {
    const char* what;
    std::function<void(EngineRig&)> first;   // devices, graph and failures of the first apply
    std::function<void(EngineRig&)> change;  // edits before the second apply; none: one apply only
    std::function<void(EngineRig&, const Endpoints& before, const Status& first, const Status& second)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's text when a case fails;
// without it the struct would be shown as raw bytes.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.what; }

class ApplyScenarios : public ::testing::TestWithParam<ApplyCase> {};

// Runs one row: simulated devices, first apply, optional edit and second apply, then the row's
// checks. The rig is local to the test body, so no row sees another row's devices, graph or
// injected failures.
TEST_P(ApplyScenarios, Hold) {
    const ApplyCase& c = GetParam();
    EngineRig r;
    standardDevices(r);
    c.first(r);
    const Status first = r.engine->apply(r.graph);
    // Copied before the edit, because the second apply may replace or drop endpoints. The checks
    // compare these references with the current ones: equal means the endpoint was kept, different
    // means it was rebuilt.
    const Endpoints before = r.engine->endpoints();
    Status second;
    // A row with nullptr here converts to an empty std::function and skips the second apply. An
    // empty lambda is not the same: it changes nothing but still causes a second apply of the same
    // graph, which the first row relies on.
    if (c.change) {
        c.change(r);
        second = r.engine->apply(r.graph);
    }
    c.check(r, before, first, second);
}

const ApplyCase kApplyCases[] = {
    {"same graph twice reuses every endpoint",
     [](EngineRig& r) {
         micGainSpeakers(r);
         // "multi" has two output streams, which is what raises the multipleStreams warning. Three
         // endpoints run, Mic, Speakers and Multi; Gain is a processor card and has no endpoint of
         // its own.
         r.card(deviceCard("Multi", NodeDirection::output, "multi"));
         cable(r.graph, r["Gain"], r["Multi"]);
     },
     [](EngineRig&) {},
     [](EngineRig& r, const Endpoints& before, const Status& first, const Status& second) {
         EXPECT_EQ(r.engine->endpoints(), before);
         for (const auto& [id, e] : before) EXPECT_NE(e->handle, 0u);
         // Equal endpoints alone would not show a callback registered a second time on the device,
         // so the simulated system is asked for its count as well.
         EXPECT_EQ(r.sys->procCount(r.ids["spk"]), 1u);
         EXPECT_EQ(r.sys->procCount(r.ids["mic"]), 1u);
         EXPECT_EQ(first, second) << "per-card warnings repeat";
         EXPECT_EQ(first.warnings, std::vector<Warning>{Warning::multipleStreams("Multi")});
         EXPECT_EQ(first.running.size(), 3u);
     }},
    {"a gain or mute change restarts nothing",
     micGainSpeakers,
     [](EngineRig& r) {
         // Card gain, mute and cable gain live in the strips and links, outside the endpoints. The
         // second apply therefore has to carry the new values there while every endpoint reference
         // stays the same.
         r.graph.updateNode(r["Gain"], [](AudioNode& n) { n.gainDB = -12; });
         r.graph.updateNode(r["Mic"], [](AudioNode& n) { n.muted = true; });
         r.graph.updateConnection(Connection(r["Gain"], r["Speakers"]), [](Connection& c) { c.gainDB = -3; });
     },
     [](EngineRig& r, const Endpoints& before, const Status&, const Status&) {
         EXPECT_EQ(r.engine->endpoints(), before);
         EXPECT_FLOAT_EQ(r.engine->strips().at(r["Gain"])->gainDB(), -12);
         EXPECT_TRUE(r.engine->strips().at(r["Mic"])->muted());
         EXPECT_FLOAT_EQ(r.engine->links().at(Connection(r["Gain"], r["Speakers"]))->gainDB(), -3);
     }},
    {"a processor kind change upstream rebuilds only the sinks",
     micGainSpeakers,
     [](EngineRig& r) {
         // A different processor kind changes what the speakers' renderer runs, so that sink is
         // replaced. The microphone's endpoint does not depend on what follows it and has to
         // survive.
         r.graph.updateNode(r["Gain"], [](AudioNode& n) { n.processor = ProcessorSettings::defaultLimiter(); });
     },
     [](EngineRig& r, const Endpoints& before, const Status&, const Status&) {
         EXPECT_EQ(r.endpoint("Mic"), before.at(r["Mic"]));
         const auto spk = r.endpoint("Speakers");
         ASSERT_TRUE(spk);
         EXPECT_NE(spk, before.at(r["Speakers"]));
         EXPECT_NE(spk->taps.at(r["Mic"]), before.at(r["Speakers"])->taps.at(r["Mic"]));
         // The rebuilt sink brings a new tap, while the kept source still held the old one.
         // Assignments are keyed by the sink's card, so the entry must now point to the new tap,
         // or the source would go on filling a ring that nobody reads.
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().at(r["Speakers"]).tap, spk->taps.at(r["Mic"]))
             << "the new sink's tap is fed by the kept source";
         // One entry shows that the new tap took the place of the old one instead of being added
         // beside it.
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().size(), 1u);
         EXPECT_EQ(r.sys->procCount(r.ids["spk"]), 1u);
     }},
    {"echo strength rebuilds the sink, an effects switch does not",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "mic"));
         r.card(processorCard("Echo", ProcessorSettings::defaultEchoCancellation()));
         r.card(processorCard("Fx", ProcessorSettings::Effects{}));
         r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
         r.card(deviceCard("Headset", NodeDirection::output, "headset"));
         cable(r.graph, r["Mic"], r["Echo"]);
         cable(r.graph, r["Echo"], r["Speakers"]);
         cable(r.graph, r["Mic"], r["Fx"]);
         cable(r.graph, r["Fx"], r["Headset"]);
     },
     [](EngineRig& r) {
         // The two processors sit on separate branches, Echo before Speakers and Fx before
         // Headset, so each edit shows its effect on a sink of its own. Echo strength costs a
         // rebuild; the effect bits go through the live control and leave Headset running.
         r.graph.updateNode(r["Echo"], [](AudioNode& n) { n.processor = ProcessorSettings::EchoCancellation{0.2}; });
         r.graph.updateNode(r["Fx"], [](AudioNode& n) { n.processor = ProcessorSettings::Effects{EffectSet::robot}; });
     },
     [](EngineRig& r, const Endpoints& before, const Status&, const Status&) {
         EXPECT_NE(r.endpoint("Speakers"), before.at(r["Speakers"]));
         EXPECT_EQ(r.endpoint("Headset"), before.at(r["Headset"]));
         EXPECT_EQ(r.engine->effectControls().at(r["Fx"])->effects(), EffectSet::robot);
     }},
    {"a source that failed to start gets the kept sink's tap with its buffered audio",
     [](EngineRig& r) {
         micGainSpeakers(r);
         // The failure stays armed until clearFailures in the edit step. The first apply still
         // brings up Speakers with a tap for Mic, although no source is there to feed it.
         r.sys->failStart(r.ids["mic"], kRefused);
     },
     [](EngineRig& r) {
         const auto spk = r.endpoint("Speakers");
         std::vector<float> audio(300, 0.1f);
         // Mic is not running, so these 300 frames are written by hand to mark the tap. Finding
         // 300 frames after the second apply shows that the tap was neither replaced nor flushed
         // when its source finally attached.
         rt_ring_write(spk->taps.at(r["Mic"])->ring(), audio.data(), 300);
         r.sys->clearFailures();
     },
     [](EngineRig& r, const Endpoints& before, const Status& first, const Status& second) {
         EXPECT_EQ(first.warnings, std::vector<Warning>{Warning::startFailed("Mic", kRefused)});
         EXPECT_EQ(first.running, std::vector<std::string>{"Speakers"});
         EXPECT_FALSE(before.count(r["Mic"]));
         EXPECT_TRUE(second.warnings.empty());
         const auto spk = r.endpoint("Speakers");
         EXPECT_EQ(spk, before.at(r["Speakers"]));
         const auto tap = spk->taps.at(r["Mic"]);
         EXPECT_EQ(tap->bufferedFrames(), 300u);
         ASSERT_TRUE(r.endpoint("Mic"));
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().at(r["Speakers"]).tap, tap);
     }},
    {"a sink that fails to start has its taps detached",
     [](EngineRig& r) {
         micGainSpeakers(r);
         r.card(deviceCard("Headset", NodeDirection::output, "headset"));
         cable(r.graph, r["Mic"], r["Headset"]);
         r.sys->failStart(r.ids["spk"], kRefused);
         // The call reports ok but yields no callback, so checking the status alone would take it
         // for a success. The engine has to notice the missing callback, which is why the expected
         // ioProcFailed warning carries code 0.
         r.sys->failCreateIOProc(r.ids["headset"], hal::status::ok);  // success without a proc
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         EXPECT_EQ(first.running, std::vector<std::string>{"Mic"});
         const std::vector<Warning> expected{Warning::ioProcFailed("Headset", 0), Warning::startFailed("Speakers", kRefused)};
         EXPECT_TRUE(std::is_permutation(first.warnings.begin(), first.warnings.end(), expected.begin()))
             << first.warnings.size();
         // Mic keeps running although both of its sinks failed. Its assignments must be empty,
         // since a tap left there would be written to on behalf of a sink that does not exist.
         EXPECT_TRUE(r.endpoint("Mic")->feeds->assignments().empty());
         EXPECT_EQ(r.sys->procCount(r.ids["spk"]), 0u) << "a callback that did not start is destroyed";
         EXPECT_TRUE(r.engine->isRunning());
     }},
    {"fallback devices for hardware cards only",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "mic"));
         AudioNode out = deviceCard("Out", NodeDirection::output, "gone");
         // Candidates are taken in list order once the card's own device "gone" is not found:
         // "also-gone" does not exist either, "spk" does and wins, and "headset" is not reached
         // although it is present.
         out.fallbackDevices = {{"also-gone", "X"}, {"spk", "Speakers"}, {"headset", "Headset"}};
         r.card(out);
         AudioNode virt(NodeID(), "Virtual", NodeKind::virtualChannel, NodeDirection::output);
         // The same usable fallback on a virtual card must be ignored, so this card ends up in
         // `missing` while Out runs on the speakers.
         virt.fallbackDevices = {{"spk", "Speakers"}};
         r.card(virt);
         cable(r.graph, r["Mic"], r["Out"]);
         cable(r.graph, r["Mic"], r["Virtual"]);
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         EXPECT_EQ(first.fallbacks, std::vector<std::string>{"Out → Speakers"});
         EXPECT_EQ(first.missing, std::vector<std::string>{"Virtual"});
         EXPECT_EQ(r.endpoint("Out")->deviceID, r.ids["spk"]);
         // The endpoint carries the UID of the device it really runs on, not the "gone" that the
         // card asks for.
         EXPECT_EQ(r.endpoint("Out")->deviceUID, "spk");
     }},
    {"devices at different rates run with a mismatch warning",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "mic"));
         r.card(deviceCard("Slow", NodeDirection::output, "spk44"));
         cable(r.graph, r["Mic"], r["Slow"]);
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         // The warning lists the distinct rates in ascending order. It does not stop anything:
         // both endpoints run, and the sink renders at its own device's 44100.
         EXPECT_EQ(first.warnings, std::vector<Warning>{Warning::sampleRateMismatch({44100, 48000})});
         EXPECT_EQ(first.running.size(), 2u);
         EXPECT_EQ(r.endpoint("Slow")->outputRate, 44100);
     }},
    {"an unreadable rate runs at 48 kHz and counts as 0",
     [](EngineRig& r) {
         micGainSpeakers(r);
         r.sys->failProperty(r.ids["spk"], hal::selector::nominalSampleRate, hal::kAnyScope, kRefused);
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         // The failed read shows up as 0 in the warning, while the endpoint itself runs at 48000.
         // Both devices then work at 48000, yet the mismatch is still reported, as 0 against
         // 48000.
         EXPECT_EQ(first.warnings, std::vector<Warning>{Warning::sampleRateMismatch({0, 48000})});
         EXPECT_EQ(r.endpoint("Speakers")->outputRate, 48000);
     }},
    {"two cards on one device get two callbacks",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "mic"));
         r.card(deviceCard("Mic 2", NodeDirection::input, "mic2"));
         r.card(deviceCard("Left", NodeDirection::output, "spk"));
         r.card(deviceCard("Right", NodeDirection::output, "spk"));
         cable(r.graph, r["Mic"], r["Left"]);
         cable(r.graph, r["Mic 2"], r["Right"]);
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         EXPECT_EQ(first.running.size(), 4u);
         EXPECT_EQ(r.sys->procCount(r.ids["spk"]), 2u);
         // Left and Right share one device id, so the callback handles are what tells the
         // endpoints apart; each card needs its own to render its own microphone.
         EXPECT_NE(r.endpoint("Left")->handle, r.endpoint("Right")->handle);
     }},
    {"a card without cables is not planned; a card on a device without inputs runs without roles",
     [](EngineRig& r) {
         r.card(deviceCard("Lonely", NodeDirection::input, "mic"));
         // "spk" has no input channels, so this input card finds a device but nothing to capture.
         // It is still counted in `running`, with neither role set and no feeds, and Headset gets
         // no tap for it.
         r.card(deviceCard("Wrong", NodeDirection::input, "spk"));
         r.card(deviceCard("Headset", NodeDirection::output, "headset"));
         cable(r.graph, r["Wrong"], r["Headset"]);
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         EXPECT_EQ(first.warnings, std::vector<Warning>{Warning::noInput("Wrong")});
         EXPECT_EQ(first.running.size(), 2u);
         EXPECT_FALSE(r.endpoint("Lonely"));
         const auto wrong = r.endpoint("Wrong");
         EXPECT_FALSE(wrong->isSource || wrong->isSink);
         EXPECT_FALSE(wrong->feeds);
         EXPECT_TRUE(r.endpoint("Headset")->taps.empty()) << "a source without input gets no tap";
     }},
    {"an output card on a device without outputs warns and renders nothing there",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "mic"));
         // "mic2" has inputs only. The card gets an endpoint without a role and without taps, and
         // Mic's single assignment belongs to Speakers.
         r.card(deviceCard("Deaf", NodeDirection::output, "mic2"));
         r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
         cable(r.graph, r["Mic"], r["Deaf"]);
         cable(r.graph, r["Mic"], r["Speakers"]);
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         EXPECT_EQ(first.warnings, std::vector<Warning>{Warning::noOutput("Deaf")});
         const auto deaf = r.endpoint("Deaf");
         ASSERT_TRUE(deaf);
         EXPECT_FALSE(deaf->isSource || deaf->isSink);
         EXPECT_TRUE(deaf->taps.empty());
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().size(), 1u) << "only the speakers are fed";
     }},
    {"an output removed from the graph is pruned from its kept source",
     [](EngineRig& r) {
         micGainSpeakers(r);
         r.card(deviceCard("Headset", NodeDirection::output, "headset"));
         cable(r.graph, r["Mic"], r["Headset"]);
     },
     [](EngineRig& r) {
         // This check sits in the edit step because the state between the two applies is gone once
         // the second one has run. Mic feeds two sinks here, Speakers by way of Gain and Headset
         // directly.
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().size(), 2u);
         // Headset's card stays in the graph but loses its last cable, so the next plan leaves it
         // out. Its endpoint and callback go away, and the kept Mic must drop the matching
         // assignment, going from 2 to 1.
         r.graph.removeConnection(Connection(r["Mic"], r["Headset"]));
     },
     [](EngineRig& r, const Endpoints& before, const Status&, const Status& second) {
         EXPECT_EQ(r.endpoint("Mic"), before.at(r["Mic"]));
         EXPECT_FALSE(r.endpoint("Headset"));
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().size(), 1u);
         EXPECT_EQ(r.sys->procCount(r.ids["headset"]), 0u);
         EXPECT_EQ(second.running.size(), 2u);
     }},
    {"a 33rd output of one source stays silent without a warning",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "mic"));
         // One source feeds at most 32 sinks, so 33 outputs are one too many. With Mic that makes
         // 34 running endpoints but 32 assignments; the sink left over still runs, and no warning
         // tells of it.
         for (int i = 0; i < 33; ++i) {
             const std::string name = "Out " + std::to_string(i);
             r.card(deviceCard(name, NodeDirection::output, "spk"));
             cable(r.graph, r["Mic"], r[name]);
         }
     },
     nullptr,
     [](EngineRig& r, const Endpoints&, const Status& first, const Status&) {
         EXPECT_TRUE(first.warnings.empty());
         EXPECT_EQ(first.running.size(), 34u);
         EXPECT_EQ(r.endpoint("Mic")->feeds->assignments().size(), 32u);
         int unattached = 0;
         for (int i = 0; i < 33; ++i) {
             const std::string name = "Out " + std::to_string(i);
             // Which output misses out is not assumed: the loop looks for it by card and then
             // expects exactly one.
             if (!r.endpoint("Mic")->feeds->assignments().count(r[name])) {
                 ++unattached;
                 EXPECT_EQ(r.endpoint(name)->taps.size(), 1u) << "it keeps its tap, which is never fed";
             }
         }
         EXPECT_EQ(unattached, 1);
     }},
    {"a missing device goes to missing and nothing else",
     [](EngineRig& r) {
         r.card(deviceCard("Mic", NodeDirection::input, "nowhere"));
         r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
         cable(r.graph, r["Mic"], r["Speakers"]);
         // Armed before the first apply but without effect there, as Mic still asks for "nowhere".
         // After the edit it asks for "headset", a device that exists but whose UID cannot be
         // read, so the lookup must end in `missing` without a further warning.
         r.sys->failProperty(r.ids["headset"], hal::selector::deviceUID, hal::kAnyScope, kRefused);
     },
     [](EngineRig& r) {
         r.graph.updateNode(r["Mic"], [](AudioNode& n) { n.deviceUID = "headset"; });
     },
     [](EngineRig&, const Endpoints&, const Status& first, const Status& second) {
         EXPECT_EQ(first.missing, std::vector<std::string>{"Mic"});
         EXPECT_EQ(first.running, std::vector<std::string>{"Speakers"});
         EXPECT_EQ(second.missing, std::vector<std::string>{"Mic"}) << "a device whose UID cannot be read";
     }},
};

// Tests are named by row number because GoogleTest allows only letters, digits and underscores in
// parameter names and the row texts contain spaces. Inserting a row renumbers those after it,
// which matters when filtering by name.
INSTANTIATE_TEST_SUITE_P(Table, ApplyScenarios, ::testing::ValuesIn(kApplyCases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(ApplyControls, ControlsKeepTheirIdentityAcrossApplies) {
    EngineRig r;
    standardDevices(r);
    micGainSpeakers(r);
    r.card(processorCard("Fx", ProcessorSettings::Effects{EffectSet::echo}));
    cable(r.graph, r["Mic"], r["Fx"]);
    cable(r.graph, r["Fx"], r["Speakers"]);
    r.engine->apply(r.graph);
    // References taken after the first apply. Comparing them later shows whether an apply kept the
    // same control objects; code that holds on to one would otherwise follow a control the engine
    // no longer uses.
    const auto live = r.engine->liveParams().at(r["Gain"]);
    const auto meter = r.engine->meters().at(r["Mic"]);
    const auto fx = r.engine->effectControls().at(r["Fx"]);
    const std::uint32_t version = live->version();

    // The model switches an effect live and writes it into the graph too.
    r.engine->setEffects(EffectSet{EffectSet::echo, EffectSet::robot}, r["Fx"]);
    r.graph.updateNode(r["Fx"], [](AudioNode& n) {
        n.processor = ProcessorSettings::Effects{EffectSet{EffectSet::echo, EffectSet::robot}};
    });
    r.graph.updateNode(r["Gain"], [](AudioNode& n) { n.processor = ProcessorSettings::Gain{-3}; });
    r.engine->apply(r.graph);
    // Gain stays a Gain, so its parameters are updated in place: the same object, a higher
    // version, and value 0 going from -6 to -3.
    EXPECT_EQ(r.engine->liveParams().at(r["Gain"]), live);
    EXPECT_GT(live->version(), version);
    EXPECT_FLOAT_EQ(live->value(0), -3);
    EXPECT_EQ(r.engine->meters().at(r["Mic"]), meter);
    EXPECT_EQ(r.engine->effectControls().at(r["Fx"]), fx);
    EXPECT_EQ(fx->effects(), (EffectSet{EffectSet::echo, EffectSet::robot}));

    // A kind change makes new live parameters; a removed card drops its controls.
    r.graph.updateNode(r["Gain"], [](AudioNode& n) { n.processor = ProcessorSettings::defaultCompressor(); });
    r.graph.removeNode(r["Fx"]);
    r.engine->apply(r.graph);
    EXPECT_NE(r.engine->liveParams().at(r["Gain"]), live);
    EXPECT_FALSE(r.engine->effectControls().count(r["Fx"]));
    EXPECT_FALSE(r.engine->meters().count(r["Fx"]));
    // With Fx removed, Gain is the one processor card left, so a count of 1 also shows that
    // nothing stale remains in the kind table.
    EXPECT_EQ(r.engine->liveParamsKind().size(), 1u);
}

// A live switch writes the effect bits at once; the apply that follows with
// the same bits in the graph leaves the control alone, so whatever reached
// the control since (here a direct toggle of one bit) stays. Bits that differ
// from the last written ones are written.
TEST(ApplyControls, AnApplyDoesNotWriteEffectsALiveSwitchAlreadyWrote) {
    EngineRig r;
    standardDevices(r);
    r.card(deviceCard("Mic", NodeDirection::input, "mic"));
    r.card(processorCard("Fx", ProcessorSettings::Effects{EffectSet::echo}));
    r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    cable(r.graph, r["Mic"], r["Fx"]);
    cable(r.graph, r["Fx"], r["Speakers"]);
    r.engine->apply(r.graph);
    const auto fx = r.engine->effectControls().at(r["Fx"]);

    const EffectSet switched{EffectSet::echo, EffectSet::robot};
    r.engine->setEffects(switched, r["Fx"]);
    EXPECT_EQ(fx->effects(), switched);
    r.graph.updateNode(r["Fx"], [&](AudioNode& n) { n.processor = ProcessorSettings::Effects{switched}; });
    // Makes the control differ from both the graph and the last written bits. It now holds robot
    // alone, so if the next apply wrote the graph's bits again, echo would reappear and give the
    // change away.
    fx->set(EffectSet::echo, false);
    r.engine->apply(r.graph);
    EXPECT_EQ(fx->effects(), EffectSet{EffectSet::robot}) << "written again by the apply";
    // This records what the engine last wrote, not what the control holds now, so it still
    // contains echo after the direct toggle.
    EXPECT_EQ(r.engine->effectApplied().at(r["Fx"]), switched);

    // Now the graph's {echo} differs from the last written {echo, robot}, so the apply writes it:
    // echo comes back and robot is cleared.
    r.graph.updateNode(r["Fx"], [](AudioNode& n) { n.processor = ProcessorSettings::Effects{EffectSet::echo}; });
    r.engine->apply(r.graph);
    EXPECT_EQ(fx->effects(), EffectSet{EffectSet::echo});
    EXPECT_EQ(r.engine->effectApplied().at(r["Fx"]), EffectSet{EffectSet::echo});
}

TEST(ApplyControls, LiveSettersAndPolls) {
    EngineRig r;
    standardDevices(r);
    micGainSpeakers(r);
    r.engine->apply(r.graph);

    EXPECT_TRUE(r.engine->updateLiveParams(r["Gain"], ProcessorSettings::Gain{-20}));
    EXPECT_FLOAT_EQ(r.engine->liveParams().at(r["Gain"])->value(0), -20);
    // Mic is a device card without live parameters, so the update is refused with false.
    EXPECT_FALSE(r.engine->updateLiveParams(r["Mic"], ProcessorSettings::Gain{-20}));
    const Connection c(r["Gain"], r["Speakers"]);
    r.engine->setLinkGain(c, -9, true);
    EXPECT_TRUE(r.engine->links().at(c)->muted());
    r.engine->setLinkGain(Connection(r["Mic"], r["Speakers"]), -9, true);  // no such cable: nothing
    // The patch has two cables, Mic to Gain and Gain to Speakers. The count shows that the call
    // for a missing cable did not create an entry.
    EXPECT_EQ(r.engine->links().size(), 2u);
    r.engine->setStripGain(r["Mic"], -4, false);
    EXPECT_FLOAT_EQ(r.engine->strips().at(r["Mic"])->gainDB(), -4);

    // The cell holds the load in tenths of a percent, so 853 reads as 85.3. Reading also clears
    // it, which is why the second poll gives 0.
    rt_cell_store(r.engine->loadFlags(), 853);
    EXPECT_FLOAT_EQ(r.engine->audioLoad(), 85.3f);
    EXPECT_FLOAT_EQ(r.engine->audioLoad(), 0.0f);

    // Meter polls clear too: the first returns the raised pair and the next one zeros. The map has
    // three entries because Gain has a meter as well as the two device cards.
    r.engine->meters().at(r["Mic"])->raise(0.5f, 0.25f);
    auto levels = r.engine->meterLevels();
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels.at(r["Mic"]), std::make_pair(0.5f, 0.25f));
    EXPECT_EQ(r.engine->meterLevels().at(r["Mic"]), std::make_pair(0.0f, 0.0f));

    auto buffered = r.engine->bufferedMs();
    ASSERT_EQ(buffered.size(), 1u);
    EXPECT_EQ(buffered.at(r["Speakers"]), 0.0);
    std::vector<float> audio(480, 0.0f);
    rt_ring_write(r.endpoint("Speakers")->taps.at(r["Mic"])->ring(), audio.data(), 480);
    // 480 frames at 48000 per second are 10 ms. The result is keyed by the sink's card, so
    // Speakers is the one entry.
    EXPECT_DOUBLE_EQ(r.engine->bufferedMs().at(r["Speakers"]), 10.0);

    // A new latency target reaches the taps that later applies make.
    r.engine->setTargetLatencyFrames(1024);
    EXPECT_EQ(r.endpoint("Speakers")->taps.at(r["Mic"])->targetFrames(), 512);
    // Changing the kind forces the sink to be rebuilt, and with it the tap. The tap that was
    // already running kept its 512 frames; the new one picks up 1024.
    r.graph.updateNode(r["Gain"], [](AudioNode& n) { n.processor = ProcessorSettings::defaultLimiter(); });
    r.engine->apply(r.graph);
    EXPECT_EQ(r.endpoint("Speakers")->taps.at(r["Mic"])->targetFrames(), 1024);

    // Stopping must also remove the callbacks from the simulated devices, not just empty the
    // engine's own maps, hence the two procCount checks at the end.
    r.engine->stop();
    EXPECT_FALSE(r.engine->isRunning());
    EXPECT_TRUE(r.engine->meterLevels().empty());
    EXPECT_TRUE(r.engine->bufferedMs().empty());
    EXPECT_TRUE(r.engine->echoReductions().empty());
    EXPECT_TRUE(r.engine->echoReferences().empty());
    EXPECT_EQ(r.engine->audioLoad(), 0.0f);
    EXPECT_EQ(r.sys->procCount(r.ids["spk"]), 0u);
    EXPECT_EQ(r.sys->procCount(r.ids["mic"]), 0u);
}

TEST(ApplyControls, EchoPollsReportEachCanceller) {
    EngineRig r;
    standardDevices(r);
    r.card(deviceCard("Mic", NodeDirection::input, "mic"));
    r.card(processorCard("Echo", ProcessorSettings::defaultEchoCancellation()));
    r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    cable(r.graph, r["Mic"], r["Echo"]);
    cable(r.graph, r["Echo"], r["Speakers"]);
    r.engine->apply(r.graph);
    // Nothing has been rendered yet, so these are the canceller's starting values: 0 for the
    // reduction and -90 for the reference.
    EXPECT_EQ(r.engine->echoReductions(), (std::map<NodeID, float>{{r["Echo"], 0.0f}}));
    EXPECT_EQ(r.engine->echoReferences(), (std::map<NodeID, float>{{r["Echo"], -90.0f}}));
}

// Asks the engine to resolve cards directly, without an apply. The same card is edited step by
// step, so the order of the checks matters.
TEST(ApplyControls, ResolveDevice) {
    EngineRig r;
    standardDevices(r);
    AudioNode hw = deviceCard("Out", NodeDirection::output, "spk");
    EXPECT_EQ(r.engine->resolveDevice(hw), DeviceResolution::primary(r.ids["spk"]));
    hw.deviceUID = "gone";
    hw.fallbackDevices = {{"gone too", ""}, {"headset", "Headset"}};
    EXPECT_EQ(r.engine->resolveDevice(hw), DeviceResolution::fallback(r.ids["headset"]));
    // The fallback list still names the present "headset", yet the card stays unresolved because
    // its own device UID is now empty.
    hw.deviceUID.reset();
    EXPECT_EQ(r.engine->resolveDevice(hw), DeviceResolution::unresolved()) << "fallbacks need an own device";

    AudioNode virt(NodeID(), "Virtual", NodeKind::virtualChannel, NodeDirection::input);
    EXPECT_EQ(r.engine->resolveDevice(virt), DeviceResolution::unresolved());
    // A virtual card is matched through a UID built from its own id, "cable-" plus the id's text.
    // The same card goes from unresolved to primary once a device with that UID exists.
    r.device("cable-" + virt.id.raw.text(), "Virtual", {2}, {2});
    EXPECT_EQ(r.engine->resolveDevice(virt), DeviceResolution::primary(r.ids["cable-" + virt.id.raw.text()]));
}

}  // namespace
