/*
 * Feeds updateActivationPolicy() a current policy, the main window's visibility and the hide
 * setting, and checks which policies it sets on the backend. The backend's own policy is the only
 * state the rule compares with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/ActivationPolicy.hpp"

using namespace velorin;

namespace {

// Logs each set() call, so a needless set to the same policy shows up, which current() alone would
// not reveal.
class RecordingBackend final : public ActivationPolicyBackend {
public:
    ActivationPolicy policy = ActivationPolicy::regular;
    std::vector<ActivationPolicy> sets;
    ActivationPolicy current() const override { return policy; }
    void set(ActivationPolicy p) override {
        sets.push_back(p);
        policy = p;
    }
};

struct PolicyCase {
    ActivationPolicy current;
    bool visibleMainWindow;
    bool hideWhenClosed;
    std::vector<ActivationPolicy> sets;
};

TEST(ActivationPolicy, SetOnlyWhenTheRuleGivesAnotherPolicy) {
    using P = ActivationPolicy;
    // Accessory results only from no visible window with hiding on; the other combinations give
    // regular. An empty list means the policy already fits.
    const PolicyCase cases[] = {
        {P::regular, true, true, {}},
        {P::accessory, true, true, {P::regular}},
        {P::regular, false, true, {P::accessory}},
        {P::accessory, false, true, {}},
        {P::regular, false, false, {}},
        {P::accessory, false, false, {P::regular}},
        {P::accessory, true, false, {P::regular}},
    };
    for (const PolicyCase& c : cases) {
        RecordingBackend backend;
        backend.policy = c.current;
        updateActivationPolicy(backend, c.visibleMainWindow, c.hideWhenClosed);
        EXPECT_EQ(backend.sets, c.sets) << static_cast<int>(c.current) << c.visibleMainWindow << c.hideWhenClosed;
    }
}

// Starts as regular, so hiding with no window must change it.
TEST(ActivationPolicy, TheRememberingBackendKeepsWhatWasSet) {
    RememberedActivationPolicy backend;
    EXPECT_EQ(backend.current(), ActivationPolicy::regular);
    updateActivationPolicy(backend, false, true);
    EXPECT_EQ(backend.current(), ActivationPolicy::accessory);
}

}  // namespace
