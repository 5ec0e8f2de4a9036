#pragma once
// Whether the program shows as a running application (regular) or only by
// its tray item (accessory) while no window is open. The rule is kept as
// state; this system has no application icon to hide, so the backend only
// remembers the policy.
namespace velorin {

enum class ActivationPolicy { regular = 0, accessory = 1 };

// Regular while a window that can become the main window is visible;
// otherwise accessory when the user asked to hide the icon with the window.
ActivationPolicy targetActivationPolicy(bool visibleMainWindow, bool hideWhenClosed);

class ActivationPolicyBackend {
public:
    virtual ~ActivationPolicyBackend() = default;
    virtual ActivationPolicy current() const = 0;
    virtual void set(ActivationPolicy policy) = 0;
};

// The backend of this system: keeps the policy and changes nothing else.
class RememberedActivationPolicy final : public ActivationPolicyBackend {
public:
    ActivationPolicy current() const override { return policy_; }
    void set(ActivationPolicy policy) override { policy_ = policy; }

private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
};

// Applies the rule; sets the policy only when it differs from the current one.
void updateActivationPolicy(ActivationPolicyBackend& backend, bool visibleMainWindow, bool hideWhenClosed);

}  // namespace velorin
