/*
 * Translates between a card's optional settings and what the editor shows for them: picker
 * entries, starting values, rows, captions and echo texts. An empty optional stands for the mixer
 * in both directions. A row joins the label, key and unit written here with a range looked up
 * through parameterRange. shownValue and withShownValue then find the member by the row's key and
 * convert with the row's shownScale, so a row should be used with settings of the kind it was
 * built for.
 */
#include "app/inspector/ProcessorKinds.hpp"

#include <cmath>
#include <type_traits>

#include "app/editor/logic/NumberText.hpp"

namespace velorin {

using S = ostrel::ProcessorSettings;
using K = S::Kind;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. It is written out by hand: a new enumerator has to be added here as well, and no
// switch warning points to it.
const std::vector<ProcessorKind>& allProcessorKinds() {
    static const std::vector<ProcessorKind> kinds{
        ProcessorKind::mixer,          ProcessorKind::gain,         ProcessorKind::limiter,
        ProcessorKind::compressor,     ProcessorKind::highPass,     ProcessorKind::noiseReduction,
        ProcessorKind::rnnoise,        ProcessorKind::noiseGate,    ProcessorKind::echoCancellation,
        ProcessorKind::monoToStereo,   ProcessorKind::ducking,      ProcessorKind::effects,
    };
    return kinds;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a missing title.
const char* processorKindTitle(ProcessorKind kind) {
    switch (kind) {
        case ProcessorKind::mixer: return "Mixer";
        case ProcessorKind::gain: return "Gain";
        case ProcessorKind::limiter: return "Limiter";
        case ProcessorKind::compressor: return "Kompressor";
        case ProcessorKind::highPass: return "Rumpelfilter";
        case ProcessorKind::noiseReduction: return "Rauschunterdrückung";
        case ProcessorKind::rnnoise: return "Rauschunterdrückung (RNNoise)";
        case ProcessorKind::noiseGate: return "Noise-Gate";
        case ProcessorKind::echoCancellation: return "Echo-Unterdrückung";
        case ProcessorKind::monoToStereo: return "Mono → Stereo";
        case ProcessorKind::ducking: return "Vorrang (Ducking)";
        case ProcessorKind::effects: return "Effekt-Box";
    }
    // Reached only by a value outside the enumerators; the result is then an empty string and not
    // a null pointer.
    return "";
}

std::optional<S> defaultSettings(ProcessorKind kind) {
    switch (kind) {
        case ProcessorKind::mixer: return std::nullopt;
        case ProcessorKind::gain: return S(S::Gain{0});
        case ProcessorKind::limiter: return S(S::Limiter{-1, 80});
        case ProcessorKind::compressor: return S(S::Compressor{-24, 4, 10, 200, 6});
        case ProcessorKind::highPass: return S(S::HighPass{80});
        case ProcessorKind::noiseReduction: return S(S::NoiseReduction{0.6});
        case ProcessorKind::rnnoise: return S(S::RNNoise{1.0});
        case ProcessorKind::noiseGate: return S(S::NoiseGate{-50, 150});
        case ProcessorKind::echoCancellation: return S(S::EchoCancellation{0.7});
        case ProcessorKind::monoToStereo: return S(S::MonoToStereo{0});
        case ProcessorKind::ducking: return S(S::Ducking{-40, 12, 40, 600, true});
        case ProcessorKind::effects: return S(S::Effects{ostrel::EffectSet()});
    }
    return std::nullopt;
}

ProcessorKind processorKind(const std::optional<S>& settings) {
    // Has to come before the switch, which reads through the optional.
    if (!settings) return ProcessorKind::mixer;
    switch (settings->kind()) {
        case K::gain: return ProcessorKind::gain;
        case K::limiter: return ProcessorKind::limiter;
        case K::compressor: return ProcessorKind::compressor;
        case K::highPass: return ProcessorKind::highPass;
        case K::noiseGate: return ProcessorKind::noiseGate;
        case K::noiseReduction: return ProcessorKind::noiseReduction;
        case K::rnnoise: return ProcessorKind::rnnoise;
        case K::echoCancellation: return ProcessorKind::echoCancellation;
        case K::monoToStereo: return ProcessorKind::monoToStereo;
        case K::ducking: return ProcessorKind::ducking;
        case K::effects: return ProcessorKind::effects;
    }
    return ProcessorKind::mixer;
}

namespace {

// The fixed half of a ParameterRow. Its pointers and the key view refer to string literals, so
// they stay valid when parameterRows copies them into rows that outlive this struct.
struct RowText {
    const char* label;
    std::string_view key;
    const char* unit;
};

// The order here is the order of the rows on the card. Each key must be spelled as parameterRange
// and forEachParameter know it: without a range the row is dropped, and without a matching member
// it has no value.
std::vector<RowText> rowTexts(K kind) {
    switch (kind) {
        case K::gain: return {{"Pegel", "db", "dB"}};
        case K::limiter: return {{"Obergrenze", "ceilingDB", "dB"}, {"Release", "releaseMs", "ms"}};
        case K::compressor:
            return {{"Schwelle", "thresholdDB", "dB"},
                    {"Ratio", "ratio", ":1"},
                    {"Attack", "attackMs", "ms"},
                    {"Release", "releaseMs", "ms"},
                    {"Ausgleich", "makeupDB", "dB"}};
        case K::highPass: return {{"Grenzfrequenz", "frequencyHz", "Hz"}};
        case K::noiseGate: return {{"Schwelle", "thresholdDB", "dB"}, {"Release", "releaseMs", "ms"}};
        // These three cases share the label, key and unit, but parameterRows still asks for the
        // range with the actual kind, so their limits may differ.
        case K::noiseReduction:
        case K::rnnoise:
        case K::echoCancellation: return {{"Stärke", "strength", "%"}};
        // The ducking defaults hold a fifth value, a bool. It gets no row, since withParameter
        // reaches only members of type double.
        case K::ducking:
            return {{"Schwelle", "thresholdDB", "dB"},
                    {"Absenkung", "reductionDB", "dB"},
                    {"Attack", "attackMs", "ms"},
                    {"Release", "releaseMs", "ms"}};
        case K::monoToStereo:
        case K::effects: return {};
    }
    return {};
}

// Calls f(double&) on the parameter with this key, when the case has one.
template <class Settings, class F>
void withParameter(Settings& settings, std::string_view key, F&& f) {
    // The visit selects the case the settings currently hold, and forEachParameter then offers its
    // members one by one with their keys. If none matches, f is not called, and that is how the
    // callers notice a key the case lacks.
    std::visit(
        [&](auto& c) {
            ostrel::forEachParameter(c, [&](std::string_view k, auto& member) {
                // The test is made at compile time, so f is never instantiated for a member that
                // is not a double. The reference is stripped before the const because a const
                // behind a reference would otherwise stay: for const settings the member arrives
                // as const double& and must still count as double.
                if constexpr (std::is_same_v<std::remove_const_t<std::remove_reference_t<decltype(member)>>, double>) {
                    if (k == key) f(member);
                }
            });
        },
        settings.value);
}

}  // namespace

std::vector<ParameterRow> parameterRows(K kind) {
    std::vector<ParameterRow> rows;
    for (const auto& text : rowTexts(kind)) {
        const auto stored = parameterRange(kind, text.key);
        if (!stored) continue;
        // Both limits are converted once here: a stored range of 0 to 1 with scale 100 becomes 0
        // to 100. The scale is passed on unchanged for the value conversions, so the limits of a
        // row must not be multiplied by it again.
        rows.push_back({text.label, text.key, text.unit,
                        ValueRange{stored->min * stored->shownScale, stored->max * stored->shownScale,
                                   stored->shownScale}});
    }
    return rows;
}

std::optional<double> shownValue(const S& settings, const ParameterRow& row) {
    std::optional<double> out;
    // Taking the value as const double& lets the same helper work on settings that may not be
    // changed.
    withParameter(settings, row.key, [&](const double& v) { out = v * row.shownRange.shownScale; });
    return out;
}

// Works on its own copy, so the caller's settings stay as they were until the result is written
// back. A shown 60 with scale 100 is stored as 0.6. The scale must not be zero, and the value is
// not limited to the row's range here; a key the case lacks returns the settings unchanged.
S withShownValue(S settings, const ParameterRow& row, double shown) {
    withParameter(settings, row.key, [&](double& v) { v = shown / row.shownRange.shownScale; });
    return settings;
}

// Delays named in these texts, such as the limiter's 1,5 ms, are plain wording and not computed,
// so a change to the processing has to be carried over by hand.
std::optional<const char*> processorCaption(K kind) {
    switch (kind) {
        case K::gain: return std::nullopt;
        case K::limiter:
            return "Harte Obergrenze: Nichts wird lauter. Leisere Signale bleiben unverändert. Verzögert um 1,5 ms.";
        case K::compressor:
            return "Gleicht laute und leise Stellen an. Danach am besten einen Limiter schalten.";
        case K::highPass: return "Schneidet tiefe Frequenzen ab, zum Beispiel Trittschall und Brummen.";
        case K::noiseGate: return "Schaltet das Signal leise, solange es unter der Schwelle liegt.";
        case K::noiseReduction:
            return "Entfernt gleichmäßiges Rauschen. Der Filter lernt das Rauschen in der ersten halben Sekunde "
                   "kennen – am besten zuerst nichts sagen. Verzögert um etwa 11 ms.";
        case K::rnnoise:
            return "Filtert gleichmäßiges Rauschen wie Lüfter und Rauschen aus der Sprache. Verzögert das Signal "
                   "um etwa 30 ms.";
        case K::echoCancellation:
            return "Zieht das Signal der Lautsprecher aus dem Mikrofon ab. Mikrofon an den oberen Eingang, das "
                   "Signal, das zu den Lautsprechern geht, an den unteren (Referenz). Der Filter lernt in den "
                   "ersten Sekunden dazu. Verzögert um etwa 5 ms.";
        case K::monoToStereo:
            return "Legt ein Signal, das nur auf einem Kanal liegt, auf links und rechts. Echtes Stereo bleibt "
                   "unverändert; bei Mono-Karten tut der Baustein nichts. Automatisch erkennt den leeren Kanal "
                   "nach etwa einer halben Sekunde.";
        case K::ducking:
            return "Oberer Eingang: Musik. Unterer Eingang: Priorität (z. B. deine Stimme oder Discord). Solange "
                   "die Priorität über der Schwelle liegt, wird die Musik weich um den eingestellten Wert "
                   "abgesenkt und danach wieder angehoben. Ist „Priorität mitausgeben“ an, kommt sie hinter dem "
                   "Baustein mit heraus; leite sie dann nicht zusätzlich direkt an denselben Ausgang.";
        case K::effects: return "Die Knöpfe unten in der Leiste schalten die Effekte live ein und aus.";
    }
    return std::nullopt;
}

std::optional<int> monoSourceIndex(std::int64_t mode) {
    // Compared as 64-bit values: narrowing first would let 2^32 + 1 pick an item.
    if (mode == 0 || mode == 1 || mode == 2) return static_cast<int>(mode);
    // A mode such as 3 or -1 gives none instead of the nearest item, so the caller can tell it
    // from item 0.
    return std::nullopt;
}

namespace {

QString echoText(const std::optional<float>& value, float threshold) {
    // The missing value is tested first because the other tests read through the optional.
    // Infinity needs its own test, as it would pass the comparison. A value equal to the threshold
    // counts as no number: with a threshold of 0.5, 0.5 gives the placeholder and 0.6 gives a text
    // in dB.
    if (!value || !std::isfinite(*value) || !(*value > threshold)) return noNumberText();
    return wholeText(static_cast<double>(*value)) + QStringLiteral(" dB");
}

}  // namespace

QString echoReferenceText(const std::optional<float>& levelDB) { return echoText(levelDB, -70.0f); }
QString echoReductionText(const std::optional<float>& reductionDB) { return echoText(reductionDB, 0.5f); }

bool showsReferenceWarning(bool engineRunning, const std::optional<float>& levelDB) {
    // While the engine stands still a missing level says nothing about the wiring, so this test
    // comes before the level is looked at.
    if (!engineRunning) return false;
    // With the engine running, no level at all is treated like one below -70 dB.
    return !levelDB || *levelDB < -70.0f;
}

}  // namespace velorin
