/*
 * Derives the display texts, symbol and colour of a card from its fields, its section and the
 * installed programs, without keeping any state.
 */
#include "app/mixer/widgets/CardLook.hpp"

#include <QCoreApplication>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/palette/PaletteItem.hpp"
#include "app/editor/logic/AccentColor.hpp"
#include "app/services/RunningApps.hpp"

namespace velorin {

QColor cardAccent(const ostrel::AudioNode& card, bool dark) { return nodeAccentColor(card, dark); }

// The view's length is passed along because a `string_view` need not end in a null character.
QString cardSymbol(const ostrel::AudioNode& card) {
    const std::string_view name = PaletteItem::nodeSymbol(card);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString channelProgramName(const QString& bundleID) {
    if (const auto watch = RunningApps::sharedWatch()) {
        // The entry pointer is used while `watch` is still in scope, and the name is copied into
        // the result. An entry with an empty name counts as not found.
        const DesktopEntry* entry = watch->entries().byID(bundleID.toStdString());
        if (entry && !entry->name.empty()) return QString::fromStdString(entry->name);
    }
    return bundleID;
}

// The card's own program comes before its section's. An inactive card bound to X in section
// "Musik" gives "wartet auf X"; once active it gives "Musik". A section ID the graph doesn't know
// is treated as no section. An empty `programName` function leaves the identifier as it is.
QString channelStatusLine(const ostrel::AudioGraph& graph, const ostrel::AudioNode& card, bool active,
                          const std::function<QString(const QString&)>& programName) {
    const ostrel::GraphSection* section = nullptr;
    if (card.sectionID) {
        const auto it = graph.sections.find(*card.sectionID);
        if (it != graph.sections.end()) section = &it->second;
    }
    if (!active) {
        std::optional<std::string> program = card.boundAppBundleID;
        if (!program && section) program = section->boundAppBundleID;
        if (program) {
            const QString id = QString::fromStdString(*program);
            // One substitution: the name is inserted as it is, never re-read.
            return QCoreApplication::translate("ChannelStrip", "wartet auf %1").arg(programName ? programName(id) : id);
        }
    }
    if (section) return QString::fromStdString(section->name);
    return QStringLiteral(" ");
}

}  // namespace velorin
