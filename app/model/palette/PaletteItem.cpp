/*
 * Answers from fixed tables what the palette offers and how an existing card is described. The
 * catalogue serves all(), lookup() and the drag payload; an existing card is mapped to a palette
 * id or a settings index, which then selects its text or symbol. The tables are tied together by
 * id strings and by the order of the settings kinds, so a new filter needs matching changes in the
 * catalogue, the help texts and both processor arrays. Lookups hand out pointers and references
 * into function-local statics that are not modified once built.
 */
#include "app/model/palette/PaletteItem.hpp"

#include <QCoreApplication>
#include <array>
#include <vector>

namespace velorin {

using ostrel::NodeDirection;
using ostrel::NodeKind;
using ostrel::ProcessorSettings;
using Kind = ProcessorSettings::Kind;

namespace {

// The arguments follow the field order of PaletteItem, because the aggregate is filled by
// position. Title, subtitle, node name and symbol are all strings, so swapping two of them still
// compiles.
PaletteItem entry(std::string id, PaletteItem::Group group, std::string title, std::string subtitle,
                  std::string nodeName, std::string symbol, PaletteItem::Action action) {
    return PaletteItem{std::move(id),       group,           std::move(title), std::move(subtitle),
                       std::move(nodeName), std::move(symbol), std::move(action)};
}

// Device and channel cards carry no processor settings; kind and direction alone tell them apart.
PaletteItem::NodeAction card(NodeKind kind, NodeDirection direction) { return {kind, direction, std::nullopt}; }
// The settings passed here are the ones stored in the entry's action, and their kind later decides
// between the filter and the effect accent.
PaletteItem::NodeAction filter(ProcessorSettings settings) {
    return {NodeKind::processor, NodeDirection::both, std::move(settings)};
}

// Builds the entries in the order in which all() presents them. Each filter id has to be spelled
// exactly as in helpTexts() and processorIDs, since nothing checks the match: a differing id would
// silently get the section's help text. The plain mixer is left out on purpose of the lookup
// rules, so lookup("fx.mixer") finds nothing although that id has a help text.
std::vector<PaletteItem> makeCatalogue() {
    using G = PaletteItem::Group;
    using S = ProcessorSettings;
    std::vector<PaletteItem> items;
    items.push_back(entry("in.mic", G::inputs, "Mikrofon / Eingang", "Mikrofon, Audio-Interface oder anderer Eingang",
                          "Mikrofon", "mic.fill", card(NodeKind::hardwareDevice, NodeDirection::input)));
    items.push_back(entry("in.app", G::inputs, "Programm-Audio",
                          "Der Ton eines Programms (z. B. Discord) kommt hier an", "Programm-Audio", "app.badge",
                          card(NodeKind::virtualChannel, NodeDirection::input)));
    items.push_back(entry("out.speakers", G::outputs, "Kopfhörer / Lautsprecher", "Echtes Ausgabegerät", "Kopfhörer",
                          "headphones", card(NodeKind::hardwareDevice, NodeDirection::output)));
    items.push_back(entry("out.mic", G::outputs, "Virtuelles Mikrofon", "Programme wählen es als Mikrofon",
                          "Virtuelles Mikro", "cable.connector", card(NodeKind::virtualChannel, NodeDirection::output)));
    items.push_back(entry("fx.denoise", G::filters, "Rauschunterdrückung", "Reduziert Rauschen und Lüftergeräusche",
                          "Rauschunterdrückung", "wand.and.stars", filter(S::NoiseReduction{0.6})));
    items.push_back(entry("fx.rnnoise", G::filters, "Rauschunterdrückung (RNNoise)", "Filtert Rauschen aus der Sprache",
                          "Rauschunterdrückung (RNNoise)", "waveform.badge.minus", filter(S::RNNoise{1.0})));
    items.push_back(entry("fx.aec", G::filters, "Echo-Unterdrückung",
                          "Entfernt das Echo deiner Lautsprecher aus dem Mikrofon", "Echo-Unterdrückung",
                          "ear.and.waveform", filter(S::EchoCancellation{0.7})));
    items.push_back(entry("fx.mono", G::filters, "Mono → Stereo",
                          "Legt ein Signal von nur einem Kanal auf links und rechts", "Mono → Stereo",
                          "circle.lefthalf.filled.righthalf.striped.horizontal", filter(S::MonoToStereo{0})));
    items.push_back(entry("fx.duck", G::filters, "Vorrang (Ducking)", "Senkt die Musik, sobald du oder jemand spricht",
                          "Vorrang (Ducking)", "person.wave.2.fill", filter(S::Ducking{-40, 12, 40, 600, true})));
    items.push_back(entry("fx.hp", G::filters, "Rumpelfilter", "Entfernt Brummen und Trittschall", "Rumpelfilter",
                          "waveform.path.ecg", filter(S::HighPass{80})));
    items.push_back(entry("fx.gate", G::filters, "Noise-Gate", "Schaltet bei Stille leise", "Noise-Gate",
                          "speaker.slash.fill", filter(S::NoiseGate{-50, 150})));
    items.push_back(entry("fx.comp", G::filters, "Kompressor", "Gleicht laute und leise Stellen an", "Kompressor",
                          "waveform.badge.magnifyingglass", filter(S::Compressor{-24, 4, 10, 200, 6})));
    items.push_back(entry("fx.limiter", G::filters, "Limiter", "Harte Obergrenze: Nichts wird lauter", "Limiter",
                          "waveform.path.badge.minus", filter(S::Limiter{-1, 80})));
    items.push_back(entry("fx.gain", G::filters, "Gain", "Lauter oder leiser", "Gain", "speaker.wave.2.fill",
                          filter(S::Gain{0})));
    items.push_back(entry("fx.effects", G::filters, "Effekt-Box", "Echo, Hall, Roboter … per Knopfdruck", "Effekt-Box",
                          "sparkles", filter(S::Effects{ostrel::EffectSet()})));
    // The one entry without a NodeAction: nodeAction() returns null for it, which is what gives it
    // the teal accent.
    items.push_back(entry("section", G::sections, "Abschnitt", "Gruppiert Karten und bindet sie an ein Programm",
                          "Neuer Abschnitt", "rectangle.dashed", PaletteItem::SectionAction{}));
    return items;
}

// The id may be a view because it points at a string literal, which lives as long as the program.
// The text is an owned string so that helpText() can return a reference to it.
struct HelpEntry {
    std::string_view id;
    std::string text;
};

// Built once on the first call and constant afterwards, so references to its texts stay valid. It
// holds "fx.mixer", which the catalogue lacks, and has no "section" entry, because that text is
// the fallback in helpText().
const std::vector<HelpEntry>& helpTexts() {
    static const std::vector<HelpEntry> texts{
        {"in.mic", "Ein echtes Mikrofon oder Audio-Interface. Sein Ton ist die Quelle, die du filtern und an beliebige "
                   "Ausgänge weiterleiten kannst."},
        {"in.app", "Ein virtueller Kanal, den ein Programm (z. B. Discord) als Lautsprecher wählt. Alles, was das "
                   "Programm abspielt, kommt hier an und lässt sich getrennt bearbeiten."},
        {"out.speakers", "Dein echtes Ausgabegerät. Hier hörst du, was du hineinleitest."},
        {"out.mic", "Ein Mikrofon, das es nur im Computer gibt. Programme wie Discord oder Zoom wählen es als Mikrofon "
                    "und hören genau das, was du hineinleitest."},
        {"fx.denoise", "Entfernt gleichmäßiges Rauschen wie Lüfter, Rechnerbrummen oder Raumrauschen, ohne die Stimme "
                       "zu verändern. Gehört direkt hinter ein Mikrofon."},
        {"fx.rnnoise", "Filtert gleichmäßiges Rauschen wie Lüfter und Rauschen aus der Sprache. Gehört direkt hinter "
                       "ein Mikrofon."},
        {"fx.aec", "Verhindert, dass dein Gegenüber sich selbst hört, wenn dein Mikrofon die Lautsprecher mithört. "
                   "Braucht zwei Eingänge: dein Mikrofon und das, was aus den Lautsprechern kommt (Referenz)."},
        {"fx.mono", "Macht aus einem Signal, das nur auf einem Kanal liegt (z. B. Mikrofon an Eingang 1 eines "
                    "Interfaces), ein Signal auf links und rechts. Echtes Stereo bleibt unverändert."},
        {"fx.duck", "Senkt das Signal am oberen Eingang (z. B. Musik) ab, solange am unteren Eingang (Priorität, z. B. "
                    "deine Stimme oder Discord) etwas zu hören ist. Danach kehrt die Musik weich zurück. Die Priorität "
                    "wird mit ausgegeben; leite sie dann nicht zusätzlich direkt an denselben Ausgang."},
        {"fx.hp", "Schneidet tiefe Frequenzen ab: Trittschall, Brummen, Tischvibrationen und Popp-Geräusche."},
        {"fx.gate", "Schaltet das Signal leise, wenn du nicht sprichst. So hört man in den Pausen keine "
                    "Hintergrundgeräusche."},
        {"fx.comp", "Macht laute Stellen leiser und leise Stellen lauter, damit die Lautstärke einer Stimme "
                    "gleichmäßig bleibt."},
        {"fx.limiter", "Harte Obergrenze: Auch ein plötzlich lautes Signal geht nie darüber. Schützt Ohren und "
                       "Gesprächspartner. Steht am besten am Ende einer Kette."},
        {"fx.gain", "Macht das Signal um einen festen Wert in dB lauter oder leiser."},
        {"fx.mixer", "Führt mehrere Eingänge zu einem Signal zusammen, z. B. Mikrofon und Musik."},
        {"fx.effects", "Spielerische Effekte wie Echo, Hall, Roboter oder Chipmunk, die du unten in der Leiste per "
                       "Knopfdruck live ein- und ausschaltest."},
    };
    return texts;
}

const std::string& sectionHelpText() {
    static const std::string text =
        "Ein Rahmen um mehrere Karten. Ist er an ein Programm gebunden, ist alles darin nur aktiv, solange das "
        "Programm läuft – das spart Leistung.";
    return text;
}

constexpr std::string_view generalNotice =
    "Diese Funktion ist noch experimentell. Prüfe das Ergebnis, bevor du sie bei wichtigen Aufnahmen oder Gesprächen "
    "einsetzt.";
constexpr std::string_view echoNotice =
    "Diese Funktion ist noch experimentell und arbeitet nicht in jeder Umgebung zuverlässig. Prüfe das Ergebnis, bevor "
    "du sie bei wichtigen Aufnahmen oder Gesprächen einsetzt.";
constexpr std::string_view denoiseNotice =
    "Diese Funktion ist noch experimentell und verträgt sich teilweise nicht gut mit Discord. Stelle in Discord unter "
    "„Sprache & Video“ das Eingabeprofil auf „Studio“ oder nimm dieses Modul heraus. Das empfehlen wir aktuell eher.";

// Palette id and symbol per settings case, in case order.
constexpr std::array<std::string_view, ProcessorSettings::kindCount> processorIDs{
    "fx.gain", "fx.limiter", "fx.comp", "fx.hp", "fx.gate", "fx.denoise",
    "fx.rnnoise", "fx.aec", "fx.mono", "fx.duck", "fx.effects"};
// Uses the same order as processorIDs, and each symbol repeats the one in the matching catalogue
// entry, so a card looks like the row it came from. If kindCount grows and a list is not extended,
// the array still compiles and the new slot is an empty view.
constexpr std::array<std::string_view, ProcessorSettings::kindCount> processorSymbols{
    "speaker.wave.2.fill", "waveform.path.badge.minus", "waveform.badge.magnifyingglass", "waveform.path.ecg",
    "speaker.slash.fill", "wand.and.stars", "waveform.badge.minus", "ear.and.waveform",
    "circle.lefthalf.filled.righthalf.striped.horizontal", "person.wave.2.fill", "sparkles"};

// Shared by both accent() overloads, so a palette row and the card it creates get the same colour
// role.
PaletteItem::Accent accentFor(NodeKind kind, NodeDirection direction,
                              const std::optional<ProcessorSettings>& processor) noexcept {
    using A = PaletteItem::Accent;
    // Direction plays no part for processors. A mixer has no settings, so the test stops before
    // kind() is called and the result is the filter accent.
    if (kind == NodeKind::processor) return processor && processor->kind() == Kind::effects ? A::effect : A::filter;
    // Anything that is not an output, including `both`, takes the input accent.
    return direction == NodeDirection::output ? A::output : A::input;
}

}  // namespace

// The local static is initialised on the first call, and the language makes that initialisation
// thread-safe. The vector is never changed afterwards, so the span and pointers to its items
// remain valid until the program shuts down.
std::span<const PaletteItem> PaletteItem::all() {
    static const std::vector<PaletteItem> catalogue = makeCatalogue();
    return catalogue;
}

// A linear scan, sufficient for sixteen entries. The result points into the catalogue, so callers
// must not delete it, and null has to be handled as the normal answer for an unknown id.
const PaletteItem* PaletteItem::lookup(std::string_view id) noexcept {
    for (const auto& item : all())
        if (item.id == id) return &item;
    return nullptr;
}

// An unknown or misspelt id is not reported; it reads as the section text, just like "section"
// itself.
const std::string& PaletteItem::helpText(std::string_view id) {
    for (const auto& e : helpTexts())
        if (e.id == id) return e.text;
    return sectionHelpText();
}

// The ids are compared literally, so renaming one in the catalogue without changing it here makes
// its notice disappear. An id without a notice gives nullopt, not an empty string.
std::optional<std::string> PaletteItem::experimentalNote(std::string_view id) {
    if (id == "fx.rnnoise" || id == "fx.hp") return std::string(generalNotice);
    if (id == "fx.aec") return std::string(echoNotice);
    if (id == "fx.denoise") return std::string(denoiseNotice);
    return std::nullopt;
}

// Reduces a card to the id under which its texts are filed. A virtual channel with direction
// output gives "out.mic"; a processor whose kind has index 4 gives "fx.gate". The returned views
// refer to string literals and do not depend on the node's lifetime.
std::string_view PaletteItem::paletteID(const ostrel::AudioNode& node) noexcept {
    const bool output = node.direction == NodeDirection::output;  // `both` counts as an input
    switch (node.kind) {
        case NodeKind::virtualChannel: return output ? "out.mic" : "in.app";
        case NodeKind::hardwareDevice: return output ? "out.speakers" : "in.mic";
        // Processors leave the switch because their id depends on the settings, not on kind and
        // direction.
        case NodeKind::processor: break;
    }
    if (!node.processor) return "fx.mixer";
    // The kind is used directly as an index, so its values must run from 0 to kindCount - 1 in the
    // order of the array.
    return processorIDs[static_cast<std::size_t>(node.processor->kind())];
}

// Goes through the palette id, so a plain mixer gets its own "fx.mixer" text although it has no
// palette entry.
const std::string& PaletteItem::nodeHelpText(const ostrel::AudioNode& node) { return helpText(paletteID(node)); }

// Does not go through paletteID(), so a card's symbol can differ from its palette row: an incoming
// virtual channel shows "cable.connector" here, while the "in.app" entry has "app.badge".
std::string_view PaletteItem::nodeSymbol(const ostrel::AudioNode& node) noexcept {
    switch (node.kind) {
        case NodeKind::virtualChannel: return "cable.connector";
        // Unlike the help text and the accent, `both` shows as an output here.
        case NodeKind::hardwareDevice: return node.direction == NodeDirection::input ? "mic.fill" : "headphones";
        case NodeKind::processor: break;
    }
    // The mixer's symbol is written here because no catalogue entry or kind index could supply it.
    if (!node.processor) return "slider.horizontal.3";
    return processorSymbols[static_cast<std::size_t>(node.processor->kind())];
}

PaletteItem::Accent PaletteItem::accent(const ostrel::AudioNode& node) noexcept {
    return accentFor(node.kind, node.direction, node.processor);
}

// Reads the entry's action, not its group, so the colour follows what the entry would create. An
// entry that creates a section has no node action and falls through to teal.
PaletteItem::Accent PaletteItem::accent(const PaletteItem& item) noexcept {
    if (const auto* a = item.nodeAction()) return accentFor(a->kind, a->direction, a->processor);
    return Accent::teal;
}

QString paletteText(std::string_view key) {
    // translate() expects a null-terminated string, which a string_view does not guarantee, so the
    // key is copied first.
    const std::string k(key);
    return QCoreApplication::translate(paletteTextContext, k.c_str());
}

// The entry "fx.gate" becomes "velorin-item:fx.gate", the form that itemFromDragPayload() takes
// apart again.
std::string dragPayload(const PaletteItem& item) { return std::string(dragPayloadPrefix) + item.id; }

// The limit counts the whole text in bytes; the prefix takes 13 of the 128, which leaves 115 for
// the id. The rest must match an id exactly, so a trailing space or line break already gives null.
const PaletteItem* itemFromDragPayload(std::string_view text) noexcept {
    if (text.size() > maxDragPayloadLength || !text.starts_with(dragPayloadPrefix)) return nullptr;
    // starts_with() has shown that the text is at least as long as the prefix, so substr() cannot
    // throw here. A bare prefix leaves an empty id, which matches no entry.
    return PaletteItem::lookup(text.substr(dragPayloadPrefix.size()));
}

}  // namespace velorin
