#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Connection.hpp"
#include "Ostrel/model/Geometry.hpp"
#include "Ostrel/model/GraphSection.hpp"
#include "Ostrel/model/ProcessorSettings.hpp"

namespace ostrel {

// A ready-made patch for a common task. It holds no identities and no
// display texts: cards are named by short keys, texts by German source texts
// that the caller's localisation turns into what is shown.
struct SetupTemplate {
    // Which device a card gets when it is made.
    enum class DeviceHint { none, defaultInput, defaultOutput };

    struct Item {
        std::string key;      // unique within the template; links name it
        std::string nameKey;  // German source text of the card's name
        NodeKind kind = NodeKind::processor;
        NodeDirection direction = NodeDirection::both;
        std::optional<ProcessorSettings> processor;  // none: the plain mixer on a processor card
        double column = 0;
        double row = 0;
        DeviceHint device = DeviceHint::none;
    };

    struct Link {
        std::string from;
        std::string to;
        std::int64_t port = 0;
    };

    struct Instance {
        std::vector<AudioNode> nodes;          // item order
        std::vector<Connection> connections;   // link order
        std::map<NodeID, Point> positions;
        GraphSection section;
        Rect sectionFrame;
    };

    // Grid steps of the card layout; fixed, independent of the card size.
    static constexpr double columnStep = 215;
    static constexpr double rowStep = 96;

    std::string id;  // such as "tpl.mic-clean"
    std::string titleKey;
    std::string summaryKey;
    std::string sectionNameKey;
    std::vector<Item> items;
    std::vector<Link> links;

    // The catalogue and its five members, built once on first use; any thread.
    static const std::vector<SetupTemplate>& all();
    static const SetupTemplate& micClean();
    static const SetupTemplate& echoFree();
    static const SetupTemplate& discord();
    static const SetupTemplate& leveler();
    static const SetupTemplate& mix();

    using Localize = std::function<std::string(const std::string&)>;

    // Fresh cards, cables, positions and one section framing them all; the
    // template stays as it is. `origin` is where column 0, row 0 lies;
    // `cardSize` only sizes the frame. Links naming a missing key are
    // skipped. Without items the frame is empty, at `origin`. Main thread; allocates.
    Instance instantiate(const Localize& localize, const std::optional<std::string>& defaultInputUID,
                         const std::optional<std::string>& defaultOutputUID, Point origin, Size cardSize) const;
};

}  // namespace ostrel
