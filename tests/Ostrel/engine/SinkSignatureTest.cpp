// What a sink's render signature follows and what it leaves alone.
#include "Ostrel/engine/AudioEngine.hpp"
#include "tests/Ostrel/engine/EngineFixtures.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ostrel;
using ostrel::testing::add;
using ostrel::testing::cable;
using ostrel::testing::deviceCard;
using ostrel::testing::processorCard;

// Builds two separate paths, mic → proc → spk and mic2 → other, and computes the signature of
// `spk` from the graph and the plans alone, with no engine or device involved. The tests take a
// signature, edit the patch and take it again: equal values mean a running renderer can follow the
// edit, different ones that it cannot. The second path is there to show that edits outside the
// speaker's upstream don't count. `signature` reads the current state on each call, so an edit
// shows up at once.
struct Patch {
    AudioGraph graph;
    NodeID mic, mic2, proc, spk, other;
    std::map<NodeID, AudioEngine::Plan> plans;

    Patch() {
        mic = add(graph, deviceCard("Mic", NodeDirection::input, "mic"));
        mic2 = add(graph, deviceCard("Mic 2", NodeDirection::input, "mic2"));
        proc = add(graph, processorCard("Proc", ProcessorSettings::Gain{-6}));
        spk = add(graph, deviceCard("Speakers", NodeDirection::output, "spk"));
        other = add(graph, deviceCard("Other", NodeDirection::output, "other"));
        cable(graph, mic, proc);
        cable(graph, proc, spk);
        cable(graph, mic2, other);
        // Just the two device cards on the speaker's path get a plan; `mic2`, `proc` and `other`
        // have none, also when a case cables `mic2` into the path.
        plans[mic] = AudioEngine::Plan{graph.nodes.at(mic), {7, "mic", "Mic", 1, 0, 48000}, true, false, 0};
        plans[spk] = AudioEngine::Plan{graph.nodes.at(spk), {8, "spk", "Speakers", 0, 2, 48000}, false, true, 0};
    }
    std::int64_t signature() const { return AudioEngine::sinkSignature(spk, graph, plans); }
};

// `changes` compares the patch before and after the whole `edit`. An edit that restores the card
// at its end therefore expects false and makes its real checks inside.
struct SignatureCase {
    const char* what;
    std::function<void(Patch&)> edit;
    bool changes;
};

TEST(SinkSignature, FollowsOnlyWhatARunningRendererCannot) {
    const SignatureCase cases[] = {
        {"card gain and mute", [](Patch& p) { p.graph.updateNode(p.proc, [](AudioNode& n) { n.gainDB = -20; n.muted = true; }); }, false},
        {"card name", [](Patch& p) { p.graph.updateNode(p.mic, [](AudioNode& n) { n.name = "Renamed"; }); }, false},
        {"cable gain", [](Patch& p) { p.graph.updateConnection(Connection(p.mic, p.proc), [](Connection& c) { c.gainDB = -9; c.muted = true; }); }, false},
        {"a live-tunable parameter", [](Patch& p) { p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::Gain{3}; }); }, false},
        {"a change away from the sink's upstream", [](Patch& p) { p.graph.removeConnection(Connection(p.mic2, p.other)); }, false},
        {"effect bits", [](Patch& p) {
             // Going from gain to effects changes the signature by itself, so the baseline is
             // taken after that switch and just the bits differ between the two readings. The gain
             // of -6 is put back last, which brings the outer comparison to equal.
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::Effects{}; });
             const auto before = p.signature();
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::Effects{EffectSet::robot}; });
             EXPECT_EQ(p.signature(), before);
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::Gain{-6}; });
         }, false},
        {"processor case", [](Patch& p) { p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::defaultLimiter(); }); }, true},
        {"plain mixer", [](Patch& p) { p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor.reset(); }); }, true},
        {"echo strength", [](Patch& p) {
             // Built like the effects case but with the opposite result: going from 0.7 to 0.3
             // must change the signature. The `false` of this entry merely says that restoring the
             // gain restores the signature.
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::EchoCancellation{0.7}; });
             const auto before = p.signature();
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::EchoCancellation{0.3}; });
             EXPECT_NE(p.signature(), before);
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::Gain{-6}; });
         }, false},
        {"input limiter flag", [](Patch& p) { p.graph.updateNode(p.mic, [](AudioNode& n) { n.inputLimiter = !n.inputLimiter; }); }, true},
        {"upstream device UID", [](Patch& p) { p.graph.updateNode(p.mic, [](AudioNode& n) { n.deviceUID = "mic3"; }); }, true},
        {"a new upstream cable", [](Patch& p) { cable(p.graph, p.mic2, p.proc); }, true},
        {"cable port", [](Patch& p) {
             // The same two cards are cabled first to port 1 and then to port 0. The final
             // comparison thus shows that the port itself counts, not merely the presence of
             // another cable. The card stays a ducking one, so the outer comparison differs too.
             p.graph.updateNode(p.proc, [](AudioNode& n) { n.processor = ProcessorSettings::defaultDucking(); });
             const auto before = p.signature();
             cable(p.graph, p.mic2, p.proc, 1);
             const auto port1 = p.signature();
             p.graph.removeConnection(Connection(p.mic2, p.proc, 1));
             cable(p.graph, p.mic2, p.proc, 0);
             EXPECT_NE(port1, before);
             EXPECT_NE(p.signature(), port1);
         }, true},
        {"upstream device ID", [](Patch& p) { p.plans[p.mic].info.deviceID = 70; }, true},
        {"upstream channels", [](Patch& p) { p.plans[p.mic].info.inputChannels = 2; }, true},
        {"upstream rate", [](Patch& p) { p.plans[p.mic].info.sampleRate = 44100; }, true},
        {"the sink's own device", [](Patch& p) { p.plans[p.spk].info.outputChannels = 6; }, true},
    };
    for (const SignatureCase& c : cases) {
        // A new patch per case keeps one edit from leaking into the next.
        Patch p;
        const std::int64_t before = p.signature();
        // The temporary patch has the same shape and settings but newly made node identities, so
        // this fails if the signature ignores which cards it covers.
        EXPECT_EQ(Patch().signature() == before, false) << "fresh identities give fresh signatures";
        c.edit(p);
        EXPECT_EQ(p.signature() != before, c.changes) << c.what;
    }
}

TEST(SinkSignature, SameGraphSameSignatureAndLoopsTerminate) {
    Patch p;
    EXPECT_EQ(p.signature(), p.signature());
    const NodeID q = add(p.graph, processorCard("Q", ProcessorSettings::Gain{}));
    // The two cables close the loop proc → Q → proc upstream of the speaker. A walk that doesn't
    // remember visited cards would not return from it.
    p.graph.connect(p.proc, q, 0, true);
    p.graph.connect(q, p.proc, 0, true);
    const auto looped = p.signature();
    EXPECT_EQ(looped, p.signature());
    // An upstream card missing from the graph is skipped.
    p.graph.nodes.erase(q);
    // Erasing the node leaves both of its cables in the set, so the walk still meets the identity
    // of Q but finds no card for it. Q no longer contributes, hence the different value.
    EXPECT_NE(p.signature(), looped);
}

}  // namespace
