#pragma once
// The texts of a card on the canvas: the subtitle under its name and the
// one-line summary of a processor's settings. Fixed texts are German source
// strings looked up for translation; names come from the user or the system
// and are inserted as plain text.

#include <functional>
#include <optional>

#include <QLocale>
#include <QString>

#include "Ostrel/model/AudioNode.hpp"

namespace velorin {

// "Mixer" for no settings, else the case's summary with its numbers in the locale.
QString processorSummary(const std::optional<ostrel::ProcessorSettings>& processor, const QLocale& locale);

// "Eingang", "Ausgang", or nothing for a card of both directions.
std::optional<QString> directionLabel(ostrel::NodeDirection direction);

// What the subtitle needs beyond the card itself; the canvas fills it from the model.
struct SubtitleContext {
    bool active = true;
    // The bound program of the card's section, when the card is in an existing section.
    std::optional<std::string> sectionBundleID;
    // Name of the card's current device, none when it has none or it is not connected.
    std::optional<QString> deviceName;
    // Display name of a program by bundle identifier (the identifier itself when unknown).
    std::function<QString(const QString& bundleID)> programName;
    QLocale locale;
};

// "wartet auf " and the program while the card waits for one; otherwise its
// base text by kind, after its direction label and " · ".
QString cardSubtitle(const ostrel::AudioNode& node, const SubtitleContext& context);

}  // namespace velorin
