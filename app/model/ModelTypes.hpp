#pragma once
// The small values the model shares with the canvas and the window.
#include <cstdint>
#include <optional>
#include <string_view>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Geometry.hpp"
#include "Ostrel/model/UUID.hpp"

namespace velorin {

// What the main window shows: the canvas or the mixer.
enum class ViewMode { wiring, mixer };

inline std::string_view rawText(ViewMode mode) { return mode == ViewMode::wiring ? "wiring" : "mixer"; }
inline std::optional<ViewMode> viewModeFromRawText(std::string_view text) {
    if (text == "wiring") return ViewMode::wiring;
    if (text == "mixer") return ViewMode::mixer;
    return std::nullopt;
}

// The cable being dragged out of a card's output port. Not comparable:
// every assignment notifies.
struct PendingCable {
    ostrel::NodeID from;
    ostrel::Point point;                  // pointer position, canvas points
    std::optional<ostrel::NodeID> target;  // the card that would receive the cable
    std::int64_t targetPort = 0;
    bool wouldFeedback = false;
};

// A one-shot request to scroll a canvas rectangle into view; a fresh id
// makes a repeated request for the same rectangle a change.
struct RevealRequest {
    ostrel::UUID id = ostrel::UUID::random();
    ostrel::Rect rect;
    bool alignTopLeft = false;  // true: the rectangle's corner goes to the view's corner
    friend bool operator==(const RevealRequest&, const RevealRequest&) = default;
};

// A one-shot request to scroll the canvas by the distance the content moved.
struct ScrollShift {
    ostrel::UUID id = ostrel::UUID::random();
    ostrel::Size delta;  // right and down positive
    friend bool operator==(const ScrollShift&, const ScrollShift&) = default;
};

}  // namespace velorin
