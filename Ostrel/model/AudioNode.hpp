#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ostrel/model/ProcessorSettings.hpp"
#include "Ostrel/model/UUID.hpp"

namespace ostrel {

// Identity of a card. Default construction makes a fresh random identity,
// the way every new card gets one.
struct NodeID {
    UUID raw = UUID::random();

    NodeID() = default;
    explicit NodeID(const UUID& uuid) noexcept : raw(uuid) {}

    friend bool operator==(const NodeID&, const NodeID&) = default;
    friend std::strong_ordering operator<=>(const NodeID&, const NodeID&) = default;
    std::size_t hash() const noexcept { return raw.hash(); }
};

// Identity of a section; a distinct type so it never compares with a NodeID.
struct SectionID {
    UUID raw = UUID::random();

    SectionID() = default;
    explicit SectionID(const UUID& uuid) noexcept : raw(uuid) {}

    friend bool operator==(const SectionID&, const SectionID&) = default;
    friend std::strong_ordering operator<=>(const SectionID&, const SectionID&) = default;
    std::size_t hash() const noexcept { return raw.hash() ^ 0x5EC7105EULL; }
};

enum class NodeKind { virtualChannel, hardwareDevice, processor };

// input: only an output port; output: only input ports; both: processors and the plain mixer.
enum class NodeDirection { input, output, both };

// Raw texts are the case names exactly; any other text gives no value.
std::string_view rawText(NodeKind kind) noexcept;
std::string_view rawText(NodeDirection direction) noexcept;
std::optional<NodeKind> nodeKindFromRawText(std::string_view text) noexcept;
std::optional<NodeDirection> nodeDirectionFromRawText(std::string_view text) noexcept;

// A remembered device.
struct DeviceRef {
    std::string uid;
    std::string name;

    friend bool operator==(const DeviceRef&, const DeviceRef&) = default;
    std::size_t hash() const noexcept;
};

// Prefix of the UID of the virtual device that stands for a virtual-channel
// card without a device of its own.
inline constexpr std::string_view virtualDeviceUIDPrefix = "cable-";

// A card of the patch. Every member but `id` may change; the graph stores a
// card under its `id`, so code that edits a stored card keeps `id` as it is.
struct AudioNode {
    NodeID id;
    std::string name;
    NodeKind kind = NodeKind::processor;
    NodeDirection direction = NodeDirection::both;
    std::optional<std::string> boundAppBundleID;
    std::optional<ProcessorSettings> processor;  // absent on a processor card: the plain mixer
    std::optional<std::string> deviceUID;
    std::optional<SectionID> sectionID;
    bool inputLimiter = true;
    double gainDB = 0;
    bool muted = false;
    std::vector<DeviceRef> fallbackDevices;
    std::optional<DeviceRef> lastDevice;

    AudioNode() = default;
    AudioNode(NodeID id_, std::string name_, NodeKind kind_, NodeDirection direction_,
              std::optional<std::string> boundAppBundleID_ = std::nullopt,
              std::optional<ProcessorSettings> processor_ = std::nullopt,
              std::optional<std::string> deviceUID_ = std::nullopt,
              std::optional<SectionID> sectionID_ = std::nullopt, bool inputLimiter_ = true, double gainDB_ = 0,
              bool muted_ = false);

    // The UID under which the card's device is found: its own deviceUID, or
    // for a virtual channel without one "cable-" + its UUID text.
    std::optional<std::string> effectiveDeviceUID() const;

    bool hasOutputPort() const noexcept { return direction != NodeDirection::output; }
    bool hasInputPort() const noexcept { return direction != NodeDirection::input; }
    // 2 for echo cancellation and ducking (port 1 is the reference or
    // priority input), otherwise 1; ignores direction.
    int inputPortCount() const noexcept;

    friend bool operator==(const AudioNode&, const AudioNode&) = default;
    std::size_t hash() const noexcept;
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::NodeID> {
    std::size_t operator()(const ostrel::NodeID& id) const noexcept { return id.hash(); }
};
template <>
struct std::hash<ostrel::SectionID> {
    std::size_t operator()(const ostrel::SectionID& id) const noexcept { return id.hash(); }
};
template <>
struct std::hash<ostrel::DeviceRef> {
    std::size_t operator()(const ostrel::DeviceRef& d) const noexcept { return d.hash(); }
};
template <>
struct std::hash<ostrel::AudioNode> {
    std::size_t operator()(const ostrel::AudioNode& n) const noexcept { return n.hash(); }
};
