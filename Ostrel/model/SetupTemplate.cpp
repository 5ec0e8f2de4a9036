/*
 * Builds a fixed catalogue of audio patches and turns a chosen one into concrete cards and cables.
 * Each make function writes a patch as plain data: items with grid positions, and links that name
 * items by key. The static accessors hold one built copy each, and the catalogue is assembled from
 * them. Instantiation then runs in two passes, first creating the nodes and recording their ids by
 * key, then resolving the links through that record, and finally derives the section frame from
 * the area the cards cover.
 */
#include "Ostrel/model/SetupTemplate.hpp"

namespace ostrel {

namespace {

using Item = SetupTemplate::Item;
using Hint = SetupTemplate::DeviceHint;
using PS = ProcessorSettings;

constexpr auto hardware = NodeKind::hardwareDevice;
constexpr auto virtualChannel = NodeKind::virtualChannel;
constexpr auto processor = NodeKind::processor;
constexpr auto input = NodeDirection::input;
constexpr auto output = NodeDirection::output;
constexpr auto both = NodeDirection::both;

// Stands for "no settings" in the item lists. Device and channel cards carry it because they
// process nothing, and on a processor card it selects the plain mixer.
const std::optional<PS> none = std::nullopt;

// A single chain along row 0, one card per column, so the signal order can be read off the column
// numbers. Inserting a step means shifting the later columns and splitting one link in two.
SetupTemplate makeMicClean() {
    return SetupTemplate{
        "tpl.mic-clean",
        "Mikrofon säubern",
        "Entfernt Rauschen, Brummen und Pegelsprünge und gibt das Ergebnis als sauberes virtuelles Mikrofon "
        "aus – für Discord, Zoom und Co.",
        "Mikrofon säubern",
        {
            Item{"mic", "Mikrofon", hardware, input, none, 0, 0, Hint::defaultInput},
            Item{"hp", "Rumpelfilter", processor, both, PS::defaultHighPass(), 1, 0, Hint::none},
            Item{"dn", "Rauschunterdrückung", processor, both, PS::defaultNoiseReduction(), 2, 0, Hint::none},
            Item{"fx", "Effekt-Box", processor, both, PS(PS::Effects{}), 3, 0, Hint::none},
            Item{"comp", "Kompressor", processor, both, PS::defaultCompressor(), 4, 0, Hint::none},
            Item{"lim", "Limiter", processor, both, PS::defaultLimiter(), 5, 0, Hint::none},
            Item{"out", "Sauberes Mikro", virtualChannel, output, none, 6, 0, Hint::none},
        },
        {{"mic", "hp", 0}, {"hp", "dn", 0}, {"dn", "fx", 0}, {"fx", "comp", 0}, {"comp", "lim", 0}, {"lim", "out", 0}},
    };
}

// Two paths share this patch: the microphone chain on row 0 and the playback chain on row 2, 192
// units lower. They meet only in the last link, which taps playback behind lim2, so the
// canceller's second input gets the same limited signal as the loudspeaker. Ports count from 0,
// hence port 1 there.
SetupTemplate makeEchoFree() {
    return SetupTemplate{
        "tpl.echo-free",
        "Echo-freies Mikrofon",
        "Entfernt das Echo deiner Lautsprecher aus dem Mikrofon, damit andere dich nicht doppelt hören – auch "
        "ohne Kopfhörer.",
        "Echo-freies Mikrofon",
        {
            Item{"mic", "Mikrofon", hardware, input, none, 0, 0, Hint::defaultInput},
            Item{"hp", "Rumpelfilter", processor, both, PS::defaultHighPass(), 1, 0, Hint::none},
            Item{"aec", "Echo-Unterdrückung", processor, both, PS::defaultEchoCancellation(), 2, 0, Hint::none},
            Item{"dn", "Rauschunterdrückung", processor, both, PS::defaultNoiseReduction(), 3, 0, Hint::none},
            Item{"lim", "Limiter", processor, both, PS::defaultLimiter(), 4, 0, Hint::none},
            Item{"out", "Echo-freies Mikro", virtualChannel, output, none, 5, 0, Hint::none},
            Item{"app", "Discord", virtualChannel, input, none, 0, 2, Hint::none},
            Item{"lim2", "Limiter", processor, both, PS::defaultLimiter(), 1, 2, Hint::none},
            Item{"spk", "Lautsprecher", hardware, output, none, 2, 2, Hint::defaultOutput},
        },
        // The echo canceller hears what the loudspeakers play on its second input.
        {{"mic", "hp", 0},
         {"hp", "aec", 0},
         {"aec", "dn", 0},
         {"dn", "lim", 0},
         {"lim", "out", 0},
         {"app", "lim2", 0},
         {"lim2", "spk", 0},
         {"lim2", "aec", 1}},
    };
}

// The limiter's output fans out to two cards, so headphones and virtual microphone receive the
// same limited signal. Source and limiter sit on row 1, midway between the two destinations on
// rows 0 and 2.
SetupTemplate makeDiscord() {
    return SetupTemplate{
        "tpl.discord",
        "Discord hören und weiterleiten",
        "Schickt Discord auf deine Kopfhörer und zusätzlich in ein virtuelles Mikrofon, mit Limiter gegen "
        "Lautstärkespitzen.",
        "Discord",
        {
            Item{"src", "Discord", virtualChannel, input, none, 0, 1, Hint::none},
            Item{"lim", "Limiter", processor, both, PS::defaultLimiter(), 1, 1, Hint::none},
            Item{"phones", "Kopfhörer", hardware, output, none, 2, 0, Hint::defaultOutput},
            Item{"mic", "Virtuelles Mikro", virtualChannel, output, none, 2, 2, Hint::none},
        },
        {{"src", "lim", 0}, {"lim", "phones", 0}, {"lim", "mic", 0}},
    };
}

// The limiter has to follow the compressor: the default compressor carries a makeupDB of 6, and
// only a later stage can catch peaks in its output.
SetupTemplate makeLeveler() {
    return SetupTemplate{
        "tpl.leveler",
        "Lautstärke angleichen",
        "Gleicht laute und leise Stellen eines Programms an und begrenzt Spitzen, damit nichts plötzlich zu laut "
        "wird.",
        "Lautstärke angleichen",
        {
            Item{"src", "Programm-Audio", virtualChannel, input, none, 0, 0, Hint::none},
            Item{"comp", "Kompressor", processor, both, PS::defaultCompressor(), 1, 0, Hint::none},
            Item{"lim", "Limiter", processor, both, PS::defaultLimiter(), 2, 0, Hint::none},
            Item{"phones", "Kopfhörer", hardware, output, none, 3, 0, Hint::defaultOutput},
        },
        {{"src", "comp", 0}, {"comp", "lim", 0}, {"lim", "phones", 0}},
    };
}

// Both sources connect to port 0 of the mixer card, so its one input takes several cables. The
// limiter comes after the mix because the sum of two signals can peak higher than either one
// alone.
SetupTemplate makeMix() {
    return SetupTemplate{
        "tpl.mix",
        "Mikro und Musik mischen",
        "Mischt Mikrofon und Programm-Audio und gibt beides als ein virtuelles Mikrofon aus, zum Beispiel für "
        "Streams.",
        "Mikro und Musik mischen",
        {
            Item{"mic", "Mikrofon", hardware, input, none, 0, 0, Hint::defaultInput},
            Item{"music", "Musik", virtualChannel, input, none, 0, 2, Hint::none},
            Item{"mix", "Mixer", processor, both, none, 1, 1, Hint::none},
            Item{"lim", "Limiter", processor, both, PS::defaultLimiter(), 2, 1, Hint::none},
            Item{"out", "Stream-Mikro", virtualChannel, output, none, 3, 1, Hint::none},
        },
        {{"mic", "mix", 0}, {"music", "mix", 0}, {"mix", "lim", 0}, {"lim", "out", 0}},
    };
}

}  // namespace

// Function-local statics: built once, thread-safe.
const SetupTemplate& SetupTemplate::micClean() {
    static const SetupTemplate t = makeMicClean();
    return t;
}
const SetupTemplate& SetupTemplate::echoFree() {
    static const SetupTemplate t = makeEchoFree();
    return t;
}
const SetupTemplate& SetupTemplate::discord() {
    static const SetupTemplate t = makeDiscord();
    return t;
}
const SetupTemplate& SetupTemplate::leveler() {
    static const SetupTemplate t = makeLeveler();
    return t;
}
const SetupTemplate& SetupTemplate::mix() {
    static const SetupTemplate t = makeMix();
    return t;
}

const std::vector<SetupTemplate>& SetupTemplate::all() {
    // The list holds copies of the five templates, so an entry here and the object returned by
    // micClean() have equal contents but different addresses. Compare templates by id, not by
    // pointer.
    static const std::vector<SetupTemplate> catalogue{micClean(), echoFree(), discord(), leveler(), mix()};
    return catalogue;
}

SetupTemplate::Instance SetupTemplate::instantiate(const Localize& localize,
                                                   const std::optional<std::string>& defaultInputUID,
                                                   const std::optional<std::string>& defaultOutputUID, Point origin,
                                                   Size cardSize) const {
    Instance instance;
    // The section comes before the nodes because every node is constructed with the section's id.
    instance.section = GraphSection{SectionID(), localize(sectionNameKey), std::nullopt, std::nullopt};

    // Translates template keys into the ids of the new nodes for the link pass. If two items
    // shared a key, the later one would replace the earlier, and links would reach only the later
    // card.
    std::map<std::string, NodeID> ids;
    std::optional<Rect> bounds;  // none: the null rectangle, neutral in the union
    instance.nodes.reserve(items.size());
    for (const auto& item : items) {
        // Stays empty for DeviceHint::none, and also when the caller has no default device to
        // offer. The card is created in either case.
        std::optional<std::string> deviceUID;
        if (item.device == DeviceHint::defaultInput) deviceUID = defaultInputUID;
        if (item.device == DeviceHint::defaultOutput) deviceUID = defaultOutputUID;

        AudioNode node(NodeID(), localize(item.nameKey), item.kind, item.direction, std::nullopt, item.processor,
                       deviceUID, instance.section.id, true, 0, false);
        // node.id is read here and for the position below, so both must stay ahead of the
        // std::move that ends the loop body.
        ids.insert_or_assign(item.key, node.id);

        // With the origin at (100, 50), an item in column 2, row 1 lands at (100 + 2 * 215, 50 +
        // 96) = (530, 146). Fractional columns and rows work too, since both are doubles.
        const Point position{origin.x + item.column * columnStep, origin.y + item.row * rowStep};
        instance.positions.insert_or_assign(node.id, position);
        const Rect card{position, cardSize};
        // The first card is united with itself, so it passes through the same unionWith as later
        // ones and no made-up starting rectangle can stretch the frame.
        bounds = bounds ? bounds->unionWith(card) : card.unionWith(card);
        instance.nodes.push_back(std::move(node));
    }

    for (const auto& link : links) {
        // find is used rather than operator[], which would insert a default id for an unknown key
        // and yield a cable to no card.
        auto from = ids.find(link.from);
        auto to = ids.find(link.to);
        if (from == ids.end() || to == ids.end()) continue;
        instance.connections.emplace_back(from->second, to->second, link.port);
    }

    // The margins are 24 left, right and below, and 58 above, so the size grows by 24 + 24 = 48
    // and 58 + 24 = 82. One 200 by 80 card at (0, 0) gets a frame at (-24, -58) measuring 248 by
    // 162, which ends at x = 224 and y = 104.
    if (bounds) {
        // Room for the frame's title above the cards, a margin elsewhere.
        instance.sectionFrame = Rect{{bounds->minX() - 24, bounds->minY() - 58},
                                     {bounds->size.width + 48, bounds->size.height + 82}};
    } else {
        instance.sectionFrame = Rect{origin, Size{}};
    }
    return instance;
}

}  // namespace ostrel
