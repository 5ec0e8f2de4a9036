/*
 * Converts card kinds and directions to and from their raw texts, works out a card's device UID
 * and input port count, and hashes cards. The rawText switches are the single source of the texts:
 * the two readers search by calling them, so both directions agree. AudioNode::hash builds on the
 * hashes of the card's id, processor settings, section and devices.
 */
#include "Ostrel/model/AudioNode.hpp"

#include "Ostrel/model/Hashing.hpp"

namespace ostrel {

std::string_view rawText(NodeKind kind) noexcept {
    switch (kind) {
        case NodeKind::virtualChannel: return "virtualChannel";
        case NodeKind::hardwareDevice: return "hardwareDevice";
        case NodeKind::processor: return "processor";
    }
    // Reached only when kind holds a value outside the enumerators.
    return {};
}

std::string_view rawText(NodeDirection direction) noexcept {
    switch (direction) {
        case NodeDirection::input: return "input";
        case NodeDirection::output: return "output";
        case NodeDirection::both: return "both";
    }
    return {};
}

std::optional<NodeKind> nodeKindFromRawText(std::string_view text) noexcept {
    // A new kind must join this list as well as the switch in rawText; otherwise it gets a text
    // that reads back as no value.
    for (auto k : {NodeKind::virtualChannel, NodeKind::hardwareDevice, NodeKind::processor})
        if (rawText(k) == text) return k;
    return std::nullopt;
}

std::optional<NodeDirection> nodeDirectionFromRawText(std::string_view text) noexcept {
    for (auto d : {NodeDirection::input, NodeDirection::output, NodeDirection::both})
        if (rawText(d) == text) return d;
    return std::nullopt;
}

std::size_t DeviceRef::hash() const noexcept {
    Hasher h;
    h.text(uid);
    h.text(name);
    return h.value();
}

AudioNode::AudioNode(NodeID id_, std::string name_, NodeKind kind_, NodeDirection direction_,
                     std::optional<std::string> boundAppBundleID_, std::optional<ProcessorSettings> processor_,
                     std::optional<std::string> deviceUID_, std::optional<SectionID> sectionID_, bool inputLimiter_,
                     double gainDB_, bool muted_)
    : id(id_),
      name(std::move(name_)),
      kind(kind_),
      direction(direction_),
      boundAppBundleID(std::move(boundAppBundleID_)),
      processor(std::move(processor_)),
      deviceUID(std::move(deviceUID_)),
      sectionID(sectionID_),
      inputLimiter(inputLimiter_),
      gainDB(gainDB_),
      muted(muted_) {}

// A deviceUID that is set wins for every kind, even when it holds an empty string. Without one, a
// hardware device or processor card has no UID at all.
std::optional<std::string> AudioNode::effectiveDeviceUID() const {
    if (deviceUID) return deviceUID;
    if (kind == NodeKind::virtualChannel) return std::string(virtualDeviceUIDPrefix) + id.raw.text();
    return std::nullopt;
}

int AudioNode::inputPortCount() const noexcept {
    // The settings decide here, not the card's kind, so the plain mixer, which has none, reports
    // 1.
    if (!processor) return 1;
    const auto k = processor->kind();
    return (k == ProcessorSettings::Kind::echoCancellation || k == ProcessorSettings::Kind::ducking) ? 2 : 1;
}

// May only cover members that == compares, or equal cards could hash differently.
std::size_t AudioNode::hash() const noexcept {
    Hasher h;
    h.word(id.hash());
    h.text(name);
    h.word(static_cast<std::uint64_t>(kind));
    h.word(static_cast<std::uint64_t>(direction));
    // Each optional puts its presence in first, so an absent text and an empty one feed the hasher
    // differently.
    h.boolean(boundAppBundleID.has_value());
    if (boundAppBundleID) h.text(*boundAppBundleID);
    h.boolean(processor.has_value());
    if (processor) h.word(processor->hash());
    h.boolean(deviceUID.has_value());
    if (deviceUID) h.text(*deviceUID);
    h.boolean(sectionID.has_value());
    if (sectionID) h.word(sectionID->hash());
    h.boolean(inputLimiter);
    h.real(gainDB);
    h.boolean(muted);
    h.word(fallbackDevices.size());
    for (const auto& d : fallbackDevices) h.word(d.hash());
    h.boolean(lastDevice.has_value());
    if (lastDevice) h.word(lastDevice->hash());
    return h.value();
}

}  // namespace ostrel
