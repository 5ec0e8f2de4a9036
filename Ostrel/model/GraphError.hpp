#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "Ostrel/model/AudioNode.hpp"

namespace ostrel {

// Thrown by AudioGraph::connect. Carries no user text: the application model
// turns it into its own alert texts.
class GraphError : public std::exception {
public:
    enum class Kind { unknownNode, feedbackLoop, duplicateConnection, invalidDirection, invalidPort };

    static GraphError unknownNode(NodeID node) { return GraphError(Kind::unknownNode, node, {}); }
    static GraphError feedbackLoop(std::vector<NodeID> path) {
        return GraphError(Kind::feedbackLoop, std::nullopt, std::move(path));
    }
    static GraphError duplicateConnection() { return GraphError(Kind::duplicateConnection, std::nullopt, {}); }
    static GraphError invalidDirection() { return GraphError(Kind::invalidDirection, std::nullopt, {}); }
    static GraphError invalidPort() { return GraphError(Kind::invalidPort, std::nullopt, {}); }

    Kind kind() const noexcept { return kind_; }
    // The missing card, for unknownNode.
    const std::optional<NodeID>& node() const noexcept { return node_; }
    // The loop's cards, for feedbackLoop: target, …, source, target.
    const std::vector<NodeID>& path() const noexcept { return path_; }

    // A technical case name only; never shown to the user.
    const char* what() const noexcept override;

    friend bool operator==(const GraphError& a, const GraphError& b) noexcept {
        return a.kind_ == b.kind_ && a.node_ == b.node_ && a.path_ == b.path_;
    }

private:
    GraphError(Kind kind, std::optional<NodeID> node, std::vector<NodeID> path)
        : kind_(kind), node_(node), path_(std::move(path)) {}

    Kind kind_;
    std::optional<NodeID> node_;
    std::vector<NodeID> path_;
};

}  // namespace ostrel
