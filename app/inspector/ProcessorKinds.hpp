#pragma once
// The processor editor's content as plain data: the twelve kinds of its
// "Typ" picker with their titles and the settings choosing one writes, the
// parameter rows of each settings case (label, key, unit, shown range), the
// shown/stored conversion of a row, and the echo canceller's value texts.
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

#include "Ostrel/model/ProcessorSettings.hpp"
#include "app/model/setup/EditorRanges.hpp"

namespace velorin {

enum class ProcessorKind {
    mixer,
    gain,
    limiter,
    compressor,
    highPass,
    noiseReduction,
    rnnoise,
    noiseGate,
    echoCancellation,
    monoToStereo,
    ducking,
    effects,
};

// In picker order.
const std::vector<ProcessorKind>& allProcessorKinds();
// German source text of the picker item.
const char* processorKindTitle(ProcessorKind kind);
// None for the mixer: the card loses its settings.
std::optional<ostrel::ProcessorSettings> defaultSettings(ProcessorKind kind);
ProcessorKind processorKind(const std::optional<ostrel::ProcessorSettings>& settings);

struct ParameterRow {
    const char* label;      // German source text
    std::string_view key;   // the parameter's JSON key
    const char* unit;       // shown verbatim
    ValueRange shownRange;  // min and max in shown units; shownScale converts
};

// The numeric rows of a case, top to bottom; none for the other cases.
std::vector<ParameterRow> parameterRows(ostrel::ProcessorSettings::Kind kind);
// The row's stored value × scale; none for a key the settings do not have.
std::optional<double> shownValue(const ostrel::ProcessorSettings& settings, const ParameterRow& row);
// The settings with one parameter set from a shown value; the others kept.
ostrel::ProcessorSettings withShownValue(ostrel::ProcessorSettings settings, const ParameterRow& row, double shown);

// The caption under a case's controls; none for gain.
std::optional<const char*> processorCaption(ostrel::ProcessorSettings::Kind kind);
// Mono-to-stereo source items 0, 1, 2; none for any other stored mode.
std::optional<int> monoSourceIndex(std::int64_t mode);

// Echo canceller texts: the level truncated toward zero and " dB" above
// the threshold, otherwise "–".
QString echoReferenceText(const std::optional<float>& levelDB);
QString echoReductionText(const std::optional<float>& reductionDB);
bool showsReferenceWarning(bool engineRunning, const std::optional<float>& levelDB);

}  // namespace velorin
