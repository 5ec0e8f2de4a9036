/*
 * Derives the policy from two flags and passes it to a backend, which holds the only state.
 */
#include "app/shell/ActivationPolicy.hpp"

namespace velorin {

ActivationPolicy targetActivationPolicy(bool visibleMainWindow, bool hideWhenClosed) {
    if (visibleMainWindow) return ActivationPolicy::regular;
    return hideWhenClosed ? ActivationPolicy::accessory : ActivationPolicy::regular;
}

void updateActivationPolicy(ActivationPolicyBackend& backend, bool visibleMainWindow, bool hideWhenClosed) {
    const ActivationPolicy target = targetActivationPolicy(visibleMainWindow, hideWhenClosed);
    // With accessory already set, a second call for a hidden window never reaches set().
    if (backend.current() != target) backend.set(target);
}

}  // namespace velorin
