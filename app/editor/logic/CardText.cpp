#include "app/editor/logic/CardText.hpp"

#include <QCoreApplication>

#include "app/editor/logic/NumberText.hpp"

namespace velorin {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("NodeCard", text); }

template <class... Args>
QString tr(const char* format, const Args&... args) {
    return QCoreApplication::translate("NodeCard", format).arg(args...);
}

QString percentWhole(double strength) { return wholeText(strength * 100); }

}  // namespace

QString processorSummary(const std::optional<ostrel::ProcessorSettings>& processor, const QLocale& locale) {
    using S = ostrel::ProcessorSettings;
    if (!processor) return tr("Mixer");
    const auto one = [&](double v) { return oneDecimalText(v, locale); };
    return std::visit(
        [&](const auto& c) -> QString {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, S::Gain>) return tr("Gain %1 dB", one(c.db));
            if constexpr (std::is_same_v<T, S::Limiter>) return tr("Limiter bei %1 dB", one(c.ceilingDB));
            if constexpr (std::is_same_v<T, S::Compressor>)
                return tr("Kompressor %1 dB, %2:1", wholeText(c.thresholdDB), one(c.ratio));
            if constexpr (std::is_same_v<T, S::HighPass>) return tr("Rumpelfilter %1 Hz", wholeText(c.frequencyHz));
            if constexpr (std::is_same_v<T, S::NoiseGate>) return tr("Noise-Gate bei %1 dB", one(c.thresholdDB));
            if constexpr (std::is_same_v<T, S::NoiseReduction>)
                return tr("Rauschunterdrückung, Stärke %1", percentWhole(c.strength));
            if constexpr (std::is_same_v<T, S::RNNoise>)
                return tr("Rauschunterdrückung (RNNoise), Stärke %1", percentWhole(c.strength));
            if constexpr (std::is_same_v<T, S::EchoCancellation>)
                return tr("Echo-Unterdrückung, Stärke %1", percentWhole(c.strength));
            if constexpr (std::is_same_v<T, S::MonoToStereo>) {
                if (c.mode == 1) return tr("Mono → Stereo, nur links");
                if (c.mode == 2) return tr("Mono → Stereo, nur rechts");
                return tr("Mono → Stereo, automatisch");
            }
            if constexpr (std::is_same_v<T, S::Ducking>)
                return tr("Vorrang: senkt um %1 dB", wholeText(c.reductionDB));
            if constexpr (std::is_same_v<T, S::Effects>) return tr("Echo, Hall und mehr per Knopfdruck");
        },
        processor->value);
}

std::optional<QString> directionLabel(ostrel::NodeDirection direction) {
    switch (direction) {
        case ostrel::NodeDirection::input: return tr("Eingang");
        case ostrel::NodeDirection::output: return tr("Ausgang");
        case ostrel::NodeDirection::both: return std::nullopt;
    }
    return std::nullopt;
}

QString cardSubtitle(const ostrel::AudioNode& node, const SubtitleContext& context) {
    using ostrel::NodeDirection;
    using ostrel::NodeKind;
    if (!context.active) {
        const auto& binding = node.boundAppBundleID ? node.boundAppBundleID : context.sectionBundleID;
        if (binding) {
            const QString id = QString::fromStdString(*binding);
            const QString name = context.programName ? context.programName(id) : id;
            return tr("wartet auf %1", name);
        }
    }
    QString base;
    switch (node.kind) {
        case NodeKind::virtualChannel:
            base = node.direction == NodeDirection::input    ? tr("Programme spielen hierhin")
                   : node.direction == NodeDirection::output ? tr("Programme nehmen hier auf")
                                                             : tr("Virtueller Kanal");
            break;
        case NodeKind::hardwareDevice: base = context.deviceName.value_or(tr("Gerät wählen …")); break;
        case NodeKind::processor: base = processorSummary(node.processor, context.locale); break;
    }
    const auto label = directionLabel(node.direction);
    return label ? tr("%1 · %2", *label, base) : base;
}

}  // namespace velorin
