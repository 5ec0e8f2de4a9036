#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/Geometry.hpp"
#include "Ostrel/model/MixerLayout.hpp"

namespace ostrel {

// The saved state of the editor: the patch, card positions, section frames
// and mixer layouts. Nothing ties the fields together; positions of absent
// cards or an active id without a layout are kept as they stand. Documents
// have no equality: compare their bytes. Main thread; allocates.
struct GraphDocument {
    AudioGraph graph;
    std::map<NodeID, Point> positions;     // top-left corner of each card (cards are 200 × 76)
    std::map<SectionID, Rect> sectionFrames;
    std::vector<MixerLayout> mixerLayouts;  // picker order
    std::optional<UUID> activeMixerLayout;  // none: the mixer shows every strip

    // Pretty-printed UTF-8 JSON with the keys of every object sorted. One
    // value always gives the same bytes. Throws EncodingError (a number that
    // is not finite) and then yields nothing.
    std::string jsonData() const;

    // Throws DecodingError for text that is not JSON or a document that does
    // not read; yields no partial document.
    static GraphDocument fromJSON(std::string_view bytes);

    // The document object before it is printed, and its reader.
    nlohmann::json toJSONValue() const;
    static GraphDocument fromJSONValue(const nlohmann::json& json);
};

nlohmann::json toJSON(const MixerLayout& layout);
template <class T>
T fromJSON(const nlohmann::json& json);
template <> MixerLayout fromJSON<MixerLayout>(const nlohmann::json&);

}  // namespace ostrel
