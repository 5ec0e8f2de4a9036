#pragma once

// The palette's fixed catalogue of card types, and the catalogue's answers
// about existing cards: explanatory text, experimental notice, symbol and
// accent colour. Texts are German source strings, shown through
// paletteText(). Pure, any thread; the catalogue is built once on first use.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <QString>

#include "Ostrel/model/AudioNode.hpp"

namespace velorin {

struct PaletteItem {
    enum class Group { inputs, outputs, filters, sections };

    // What adding the entry creates.
    struct NodeAction {
        ostrel::NodeKind kind = ostrel::NodeKind::processor;
        ostrel::NodeDirection direction = ostrel::NodeDirection::both;
        std::optional<ostrel::ProcessorSettings> processor;  // none: the plain mixer
        friend bool operator==(const NodeAction&, const NodeAction&) = default;
    };
    struct SectionAction {
        friend bool operator==(const SectionAction&, const SectionAction&) = default;
    };
    using Action = std::variant<NodeAction, SectionAction>;

    // Colour roles of the shared palette; `teal` is the system's standard teal.
    enum class Accent { input, output, filter, effect, teal };

    std::string id;  // "in.mic", "fx.denoise", "section", …
    Group group = Group::inputs;
    std::string titleKey;
    std::string subtitleKey;
    std::string nodeNameKey;  // name of the new card or section
    std::string symbol;       // symbol image name
    Action action;

    bool createsSection() const noexcept { return std::holds_alternative<SectionAction>(action); }
    const NodeAction* nodeAction() const noexcept { return std::get_if<NodeAction>(&action); }

    friend bool operator==(const PaletteItem&, const PaletteItem&) = default;

    // The sixteen entries, grouped inputs, outputs, filters, sections.
    static std::span<const PaletteItem> all();
    // Exact, case-sensitive match of the id; the plain mixer has no entry.
    static const PaletteItem* lookup(std::string_view id) noexcept;

    // Long text of a palette id; the section text for every id without one.
    static const std::string& helpText(std::string_view id);
    static std::optional<std::string> experimentalNote(std::string_view id);

    // The palette id a card stands for ("fx.mixer" for the plain mixer).
    static std::string_view paletteID(const ostrel::AudioNode& node) noexcept;
    static const std::string& nodeHelpText(const ostrel::AudioNode& node);
    static std::string_view nodeSymbol(const ostrel::AudioNode& node) noexcept;
    static Accent accent(const ostrel::AudioNode& node) noexcept;
    // A palette row's tile colour, by the entry's action.
    static Accent accent(const PaletteItem& item) noexcept;
};

// Context of the palette's texts in the translation tables.
inline constexpr char paletteTextContext[] = "PaletteItem";
// A palette text key shown in the user's language (German when untranslated).
QString paletteText(std::string_view key);

// Drag payload: "velorin-item:" directly followed by the entry's id.
inline constexpr std::string_view dragPayloadPrefix = "velorin-item:";
// Longer payloads are refused before any look-up: they come from any program.
inline constexpr std::size_t maxDragPayloadLength = 128;
std::string dragPayload(const PaletteItem& item);
// The entry a dropped text names; none for anything but prefix + known id.
const PaletteItem* itemFromDragPayload(std::string_view text) noexcept;

}  // namespace velorin
