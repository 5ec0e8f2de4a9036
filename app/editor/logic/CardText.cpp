/*
 * Builds the line of text under a card's title. cardSubtitle() first checks whether an inactive
 * card waits for a program; otherwise it picks a base text by node kind, with processorSummary()
 * describing processors, and puts the direction label in front. All texts go through Qt's
 * translation, so the German strings in the code are lookup keys as well as the fallback.
 */
#include "app/editor/logic/CardText.hpp"

#include <QCoreApplication>

#include "app/editor/logic/NumberText.hpp"

namespace velorin {
namespace {

// The card's texts share the translation context of the card view.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(NodeCard)
};

// A strength is stored as a fraction: 0.35 is passed on as 35.
QString percentWhole(double strength) { return wholeText(strength * 100); }

}  // namespace

QString processorSummary(const std::optional<ostrel::ProcessorSettings>& processor, const QLocale& locale) {
    using S = ostrel::ProcessorSettings;
    // A processor node without settings is presented as a plain mixer.
    if (!processor) return Texts::tr("Mixer");
    const auto one = [&](double v) { return oneDecimalText(v, locale); };
    return std::visit(
        [&](const auto& c) -> QString {
            using T = std::decay_t<decltype(c)>;
            // The visitor is instantiated once per settings type, and if constexpr drops the other
            // branches, so each may use fields that only its own type has. A new type needs its
            // own branch, since no return follows the last one.
            if constexpr (std::is_same_v<T, S::Gain>) return Texts::tr("Gain %1 dB").arg(one(c.db));
            if constexpr (std::is_same_v<T, S::Limiter>) return Texts::tr("Limiter bei %1 dB").arg(one(c.ceilingDB));
            if constexpr (std::is_same_v<T, S::Compressor>)
                return Texts::tr("Kompressor %1 dB, %2:1").arg(wholeText(c.thresholdDB), one(c.ratio));
            if constexpr (std::is_same_v<T, S::HighPass>)
                return Texts::tr("Rumpelfilter %1 Hz").arg(wholeText(c.frequencyHz));
            if constexpr (std::is_same_v<T, S::NoiseGate>)
                return Texts::tr("Noise-Gate bei %1 dB").arg(one(c.thresholdDB));
            if constexpr (std::is_same_v<T, S::NoiseReduction>)
                return Texts::tr("Rauschunterdrückung, Stärke %1").arg(percentWhole(c.strength));
            if constexpr (std::is_same_v<T, S::RNNoise>)
                return Texts::tr("Rauschunterdrückung (RNNoise), Stärke %1").arg(percentWhole(c.strength));
            if constexpr (std::is_same_v<T, S::EchoCancellation>)
                return Texts::tr("Echo-Unterdrückung, Stärke %1").arg(percentWhole(c.strength));
            if constexpr (std::is_same_v<T, S::MonoToStereo>) {
                if (c.mode == 1) return Texts::tr("Mono → Stereo, nur links");
                if (c.mode == 2) return Texts::tr("Mono → Stereo, nur rechts");
                // Any mode besides 1 and 2 reads as automatic.
                return Texts::tr("Mono → Stereo, automatisch");
            }
            if constexpr (std::is_same_v<T, S::Ducking>)
                return Texts::tr("Vorrang: senkt um %1 dB").arg(wholeText(c.reductionDB));
            if constexpr (std::is_same_v<T, S::Effects>) return Texts::tr("Echo, Hall und mehr per Knopfdruck");
        },
        processor->value);
}

std::optional<QString> directionLabel(ostrel::NodeDirection direction) {
    switch (direction) {
        case ostrel::NodeDirection::input: return Texts::tr("Eingang");
        case ostrel::NodeDirection::output: return Texts::tr("Ausgang");
        // A node that works both ways gets no label, and its subtitle is then the base text alone.
        case ostrel::NodeDirection::both: return std::nullopt;
    }
    return std::nullopt;
}

QString cardSubtitle(const ostrel::AudioNode& node, const SubtitleContext& context) {
    using ostrel::NodeDirection;
    using ostrel::NodeKind;
    if (!context.active) {
        // The node's own binding goes before the section's. An inactive card with neither falls
        // through to the normal subtitle.
        const auto& binding = node.boundAppBundleID ? node.boundAppBundleID : context.sectionBundleID;
        if (binding) {
            const QString id = QString::fromStdString(*binding);
            // Without a lookup function the bundle identifier itself is shown.
            const QString name = context.programName ? context.programName(id) : id;
            return Texts::tr("wartet auf %1").arg(name);
        }
    }
    QString base;
    switch (node.kind) {
        case NodeKind::virtualChannel:
            base = node.direction == NodeDirection::input    ? Texts::tr("Programme spielen hierhin")
                   : node.direction == NodeDirection::output ? Texts::tr("Programme nehmen hier auf")
                                                             : Texts::tr("Virtueller Kanal");
            break;
        // With no device name in the context, the text asks the user to choose a device.
        case NodeKind::hardwareDevice: base = context.deviceName.value_or(Texts::tr("Gerät wählen …")); break;
        case NodeKind::processor: base = processorSummary(node.processor, context.locale); break;
    }
    const auto label = directionLabel(node.direction);
    // Passing both texts in one arg() call fills the places in a single pass, so a device name
    // containing "%1" or "%2" stays as it is. An untranslated output channel reads "Ausgang ·
    // Programme nehmen hier auf".
    return label ? Texts::tr("%1 · %2").arg(*label, base) : base;
}

}  // namespace velorin
