#pragma once
// The parts of the support report that come from the patch and the device
// list alone: numbered cards, named cables and the devices, in the report's
// order. The shell adds what the application model and settings know.
#include <QString>
#include <optional>
#include <vector>

#include "Ostrel/devices/AudioDeviceInfo.hpp"
#include "Ostrel/model/AudioGraph.hpp"
#include "app/shell/DiagnosticsReport.hpp"

namespace velorin {

QString cardKindText(ostrel::NodeKind kind);
QString cardDirectionText(ostrel::NodeDirection direction);
// The processor's report name; "Mischer" for a processor card without settings.
QString filterText(const std::optional<ostrel::ProcessorSettings>& processor);

// Cards sorted by their id's canonical UUID text and numbered from 1, with
// their activity for the running programs.
std::vector<DiagnosticsInput::Card> diagnosticsCards(const ostrel::AudioGraph& graph,
                                                     const ostrel::BundleIDSet& running);
// Cables with their end cards' names ("?" for a card that is gone), sorted
// by source name, then target name.
std::vector<DiagnosticsInput::Cable> diagnosticsCables(const ostrel::AudioGraph& graph);
// Every device in list order; the application's own virtual devices marked.
std::vector<DiagnosticsInput::Device> diagnosticsDevices(const std::vector<ostrel::AudioDeviceInfo>& devices);

}  // namespace velorin
