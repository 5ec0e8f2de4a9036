/*
 * Pins down the palette catalogue and the rules around it: entry order, processor defaults, help
 * and note texts, drag payloads and the mapping from a card back to its entry. The id ties these
 * together: lookup, helpText and experimentalNote take one, paletteID derives one from a card, and
 * dragPayload puts a prefix before one. "fx.mixer" is the special case running through the tests,
 * since it has a help text and stands for a processor card without settings, yet lookup finds no
 * entry for it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/model/palette/PaletteItem.hpp"

namespace velorin {
namespace {

using ostrel::AudioNode;
using ostrel::EffectSet;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::NodeKind;
using ostrel::ProcessorSettings;
using Accent = PaletteItem::Accent;
using Group = PaletteItem::Group;

std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& item : PaletteItem::all()) out.push_back(item.id);
    return out;
}

TEST(PaletteCatalogue, HoldsTheSixteenEntriesInGroupOrder) {
    EXPECT_EQ(ids(), (std::vector<std::string>{"in.mic", "in.app", "out.speakers", "out.mic", "fx.denoise",
                                               "fx.rnnoise", "fx.aec", "fx.mono", "fx.duck", "fx.hp", "fx.gate",
                                               "fx.comp", "fx.limiter", "fx.gain", "fx.effects", "section"}));
    // Groups compare by their enumerator order, so the loop fails as soon as the catalogue returns
    // to an earlier group.
    Group last = Group::inputs;
    for (const auto& item : PaletteItem::all()) {
        EXPECT_GE(item.group, last) << item.id;
        last = item.group;
        EXPECT_FALSE(item.titleKey.empty());
        EXPECT_FALSE(item.subtitleKey.empty());
        EXPECT_FALSE(item.nodeNameKey.empty());
        EXPECT_FALSE(item.symbol.empty());
        if (item.group == Group::filters) {
            // This one is an ASSERT because the checks below dereference the pointer.
            ASSERT_NE(item.nodeAction(), nullptr) << item.id;
            EXPECT_EQ(item.nodeAction()->kind, NodeKind::processor);
            EXPECT_EQ(item.nodeAction()->direction, NodeDirection::both);
            EXPECT_TRUE(item.nodeAction()->processor) << "no entry makes the plain mixer";
        }
    }
    EXPECT_TRUE(PaletteItem::lookup("section")->createsSection());
    EXPECT_EQ(PaletteItem::lookup("section")->nodeNameKey, "Neuer Abschnitt");
    EXPECT_EQ(PaletteItem::lookup("out.mic")->nodeNameKey, "Virtuelles Mikro");
}

TEST(PaletteCatalogue, FilterSettingsAreTheProcessorDefaults) {
    struct Case {
        const char* id;
        ProcessorSettings settings;
    };
    // The first element names Case so that the type of the braced list can be deduced; the later
    // ones can then be bare braces.
    for (const Case& c : {Case{"fx.denoise", ProcessorSettings::defaultNoiseReduction()},
                          {"fx.rnnoise", ProcessorSettings::defaultRNNoise()},
                          {"fx.aec", ProcessorSettings::defaultEchoCancellation()},
                          {"fx.mono", ProcessorSettings::defaultMonoToStereo()},
                          {"fx.duck", ProcessorSettings::defaultDucking()},
                          {"fx.hp", ProcessorSettings::defaultHighPass()},
                          {"fx.gate", ProcessorSettings::defaultNoiseGate()},
                          {"fx.comp", ProcessorSettings::defaultCompressor()},
                          {"fx.limiter", ProcessorSettings::defaultLimiter()},
                          {"fx.gain", ProcessorSettings::Gain{0}},
                          {"fx.effects", ProcessorSettings::Effects{EffectSet()}}}) {
        const auto* item = PaletteItem::lookup(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->nodeAction()->processor, c.settings) << c.id;
    }
}

TEST(PaletteLookup, IsExact) {
    ASSERT_NE(PaletteItem::lookup("fx.effects"), nullptr);
    EXPECT_EQ(PaletteItem::lookup("fx.effects")->titleKey, "Effekt-Box");
    // Nothing is trimmed, case-folded or matched by prefix: a space on either side, capitals or
    // the bare "fx." find no entry.
    for (const char* id : {"FX.EFFECTS", "", "fx.mixer", " fx.gain", "fx.gain ", "fx."})
        EXPECT_EQ(PaletteItem::lookup(id), nullptr) << '"' << id << '"';
}

TEST(PaletteHelpText, FallsBackToTheSectionText) {
    const std::string& section = PaletteItem::helpText("section");
    EXPECT_TRUE(section.starts_with("Ein Rahmen um mehrere Karten."));
    EXPECT_EQ(PaletteItem::helpText(""), section);
    EXPECT_EQ(PaletteItem::helpText("fx.unknown"), section);
    // The fallback depends on whether a text exists, not on whether an entry does: the mixer has
    // no entry but still gets its own text.
    EXPECT_EQ(PaletteItem::helpText("fx.mixer"),
              "Führt mehrere Eingänge zu einem Signal zusammen, z. B. Mikrofon und Musik.");
    std::set<std::string> distinct;
    for (const auto& item : PaletteItem::all()) {
        if (item.createsSection()) continue;
        EXPECT_NE(PaletteItem::helpText(item.id), section) << item.id;
        distinct.insert(PaletteItem::helpText(item.id));
    }
    // Sixteen entries less the section leave fifteen, so the set reaches this size only if no two
    // of them share a help text.
    EXPECT_EQ(distinct.size(), 15u);
}

// The high-pass and RNNoise entries share one general note, while echo cancellation and noise
// reduction each have a text that differs from it. An id without a note gives nullopt, not an
// empty string, and the loop over the catalogue catches a note that turns up on a further entry.
TEST(PaletteExperimentalNote, OnlyFourEntriesCarryOne) {
    const auto general = PaletteItem::experimentalNote("fx.rnnoise");
    ASSERT_TRUE(general);
    EXPECT_EQ(PaletteItem::experimentalNote("fx.hp"), general);
    EXPECT_NE(PaletteItem::experimentalNote("fx.aec"), general);
    EXPECT_NE(PaletteItem::experimentalNote("fx.denoise"), general);
    EXPECT_NE(PaletteItem::experimentalNote("fx.denoise")->find("„Studio“"), std::string::npos);
    std::set<std::string> noted;
    for (const auto& item : PaletteItem::all())
        if (PaletteItem::experimentalNote(item.id)) noted.insert(item.id);
    EXPECT_EQ(noted, (std::set<std::string>{"fx.rnnoise", "fx.hp", "fx.aec", "fx.denoise"}));
    EXPECT_EQ(PaletteItem::experimentalNote("fx.mixer"), std::nullopt);
}

// Builds a card with a new id and without a device. Leaving out settings on a processor card makes
// it the plain mixer.
AudioNode node(NodeKind kind, NodeDirection direction, std::optional<ProcessorSettings> settings = std::nullopt) {
    return AudioNode(NodeID(), "Karte", kind, direction, std::nullopt, std::move(settings));
}

// Direction "both" counts as input for devices and channels when the id and accent are chosen, but
// a device card then shows "headphones", the symbol of an output. Processor cards are told apart
// by their settings alone: none gives "fx.mixer", Effects gives "fx.effects" with its own accent.
TEST(PaletteCardRules, GiveIdSymbolAndAccentOfACard) {
    struct Case {
        AudioNode card;
        const char* id;
        const char* symbol;
        Accent accent;
    };
    const Case cases[] = {
        {node(NodeKind::hardwareDevice, NodeDirection::input), "in.mic", "mic.fill", Accent::input},
        {node(NodeKind::hardwareDevice, NodeDirection::output), "out.speakers", "headphones", Accent::output},
        {node(NodeKind::hardwareDevice, NodeDirection::both), "in.mic", "headphones", Accent::input},
        {node(NodeKind::virtualChannel, NodeDirection::input), "in.app", "cable.connector", Accent::input},
        {node(NodeKind::virtualChannel, NodeDirection::output), "out.mic", "cable.connector", Accent::output},
        {node(NodeKind::virtualChannel, NodeDirection::both), "in.app", "cable.connector", Accent::input},
        {node(NodeKind::processor, NodeDirection::both), "fx.mixer", "slider.horizontal.3", Accent::filter},
        {node(NodeKind::processor, NodeDirection::both, ProcessorSettings::Effects{}), "fx.effects", "sparkles",
         Accent::effect},
        {node(NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultDucking()), "fx.duck",
         "person.wave.2.fill", Accent::filter},
        {node(NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultMonoToStereo()), "fx.mono",
         "circle.lefthalf.filled.righthalf.striped.horizontal", Accent::filter},
        {node(NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultLimiter()), "fx.limiter",
         "waveform.path.badge.minus", Accent::filter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaletteItem::paletteID(c.card), c.id);
        EXPECT_EQ(PaletteItem::nodeSymbol(c.card), c.symbol) << c.id;
        EXPECT_EQ(PaletteItem::accent(c.card), c.accent) << c.id;
        EXPECT_EQ(PaletteItem::nodeHelpText(c.card), PaletteItem::helpText(c.id));
    }
}

// Round trip from entry to card and back. Adding an entry whose kind, direction and settings
// paletteID cannot tell from those of another breaks it.
TEST(PaletteCardRules, ACardMadeFromAnEntryStandsForThatEntry) {
    for (const auto& item : PaletteItem::all()) {
        const auto* a = item.nodeAction();
        // An entry without a node action makes no card, so there is nothing to map back.
        if (!a) continue;
        const AudioNode card = node(a->kind, a->direction, a->processor);
        EXPECT_EQ(PaletteItem::paletteID(card), item.id);
        EXPECT_EQ(PaletteItem::accent(card), PaletteItem::accent(item)) << item.id;
        // Device and channel cards take their symbol from the card rules in the table above, so
        // the comparison with the entry's symbol is limited to processors.
        if (a->kind == NodeKind::processor) {
            EXPECT_EQ(PaletteItem::nodeSymbol(card), item.symbol) << item.id;
        }
    }
}

TEST(PaletteRowAccent, SectionIsTealEffectsAreEffectOtherFiltersFilter) {
    EXPECT_EQ(PaletteItem::accent(*PaletteItem::lookup("section")), Accent::teal);
    EXPECT_EQ(PaletteItem::accent(*PaletteItem::lookup("fx.effects")), Accent::effect);
    EXPECT_EQ(PaletteItem::accent(*PaletteItem::lookup("fx.gate")), Accent::filter);
    EXPECT_EQ(PaletteItem::accent(*PaletteItem::lookup("in.app")), Accent::input);
    EXPECT_EQ(PaletteItem::accent(*PaletteItem::lookup("out.mic")), Accent::output);
}

TEST(DragPayload, NamesExactlyOneKnownEntry) {
    // Compares addresses, not contents: the payload must resolve to the very element stored in the
    // catalogue, so all() has to hand out the same storage on repeated calls.
    for (const auto& item : PaletteItem::all()) EXPECT_EQ(itemFromDragPayload(dragPayload(item)), &item);
    EXPECT_EQ(dragPayload(*PaletteItem::lookup("section")), "velorin-item:section");
    // Over one mebibyte of text, as a drop can carry any string. It must be refused like a short
    // unknown id, and the substr(0, 40) below keeps it out of a failure message.
    const std::string longText = "velorin-item:" + std::string(1 << 20, 'x');
    for (const std::string& text : {std::string("velorin-item:"), std::string("velorin-item:fx.mixer"),
                                    std::string("velorin-item:fx.gain "), std::string(" velorin-item:fx.gain"),
                                    std::string("VELORIN-ITEM:fx.gain"), std::string("fx.gain"), std::string(""),
                                    longText})
        EXPECT_EQ(itemFromDragPayload(text), nullptr) << text.substr(0, 40);
}

// With no translation loaded, the key is itself the German text, so a missing translation still
// shows something readable. The umlaut and the arrow check that the key is decoded as UTF-8.
TEST(PaletteText, ShowsTheGermanSourceWithoutATranslation) {
    EXPECT_EQ(paletteText("Kopfhörer / Lautsprecher"), QString::fromUtf8("Kopfhörer / Lautsprecher"));
    EXPECT_EQ(paletteText(PaletteItem::lookup("fx.mono")->titleKey), QString::fromUtf8("Mono → Stereo"));
}

}  // namespace
}  // namespace velorin
