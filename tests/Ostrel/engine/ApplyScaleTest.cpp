// Very long chains on a thread with a small stack: every walk of an apply
// (plans, signatures, the renderer's stage order) and of the graph (active
// graph, loop search) must keep its own stack instead of a frame per card.
#include <gtest/gtest.h>

#include <pthread.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/Ostrel/engine/LargePatches.hpp"

namespace {

using namespace ostrel;
using ostrel::testing::EngineRig;

constexpr std::size_t kSmallStack = 256 * 1024;
constexpr std::size_t kLongChain = 20000;

// Runs `work` to its end on a fresh thread with `stackBytes` of stack and
// passes on what it threw.
void runOnStack(std::size_t stackBytes, const std::function<void()>& work) {
    struct Job {
        const std::function<void()>* work;
        std::exception_ptr error;
    } job{&work, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* j = static_cast<Job*>(argument);
            try {
                (*j->work)();
            } catch (...) {
                j->error = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

// The cards of the chain from the microphone on, in cable order.
std::vector<NodeID> chainOrder(const AudioGraph& graph, const NodeID& mic, const NodeID& speaker) {
    std::map<NodeID, NodeID> next;
    for (const Connection& c : graph.connections) next.emplace(c.from, c.to);
    std::vector<NodeID> order;
    for (NodeID at = next.at(mic); at != speaker; at = next.at(at)) order.push_back(at);
    return order;
}

TEST(ApplyScale, LongChainAppliesOnASmallStack) {
    EngineRig rig;
    // Short render chunks keep the 20 000 stage buffers small.
    rig.engine = std::make_unique<AudioEngine>(AudioEngine::Options{nullptr, nullptr, {}, 64});
    const auto ends = ostrel::testing::addChain(rig, kLongChain);
    const std::vector<NodeID> order = chainOrder(rig.graph, ends.mic, ends.speaker);
    ASSERT_EQ(order.size(), kLongChain);

    runOnStack(kSmallStack, [&] {
        const auto status = rig.engine->apply(rig.graph);
        EXPECT_TRUE(status.missing.empty());
        EXPECT_TRUE(status.warnings.empty());
        ASSERT_EQ(rig.engine->endpoints().size(), 2u);
        const RunningEndpointRef speaker = rig.endpoint("Speaker");
        ASSERT_TRUE(speaker && speaker->renderer);
        EXPECT_EQ(speaker->renderer->stageNodes(), order) << "each card renders after the one feeding it";
        EXPECT_EQ(speaker->renderer->sourceNodes(), std::vector<NodeID>{ends.mic});

        // The same patch again keeps the running output: its signature walk
        // gives the same value.
        rig.engine->apply(rig.graph);
        EXPECT_EQ(rig.endpoint("Speaker"), speaker);
        rig.engine->stop();
    });
}

TEST(ApplyScale, GraphWalksOfALongChainRunOnASmallStack) {
    EngineRig rig;
    const auto ends = ostrel::testing::addChain(rig, kLongChain);
    const std::vector<NodeID> order = chainOrder(rig.graph, ends.mic, ends.speaker);
    // A card bound to a program that is not running drops out of the active graph.
    rig.graph.nodes.at(order[kLongChain / 2]).boundAppBundleID = "org.example.absent";

    runOnStack(kSmallStack, [&] {
        EXPECT_TRUE(rig.graph.wouldCreateLoop(order.back(), order.front()));
        EXPECT_FALSE(rig.graph.wouldCreateLoop(order.front(), order.back()));
        const auto path = rig.graph.findPath(ends.mic, ends.speaker);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->size(), kLongChain + 2);

        const AudioGraph active = rig.graph.activeGraph({});
        EXPECT_EQ(active.nodes.size(), kLongChain + 1);
        EXPECT_EQ(active.connections.size(), kLongChain - 1);
        EXPECT_FALSE(active.findPath(ends.mic, ends.speaker));
    });
}

}  // namespace
