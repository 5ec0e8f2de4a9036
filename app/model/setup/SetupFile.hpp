#pragma once

// The setup file: a whole patch in a file the user can keep and pass on.
// One JSON object {"document", "format", "version"}, pretty-printed with
// sorted keys; extension "velorin".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Ostrel/model/GraphDocument.hpp"
#include "app/model/setup/DocumentSanitizer.hpp"

namespace velorin {

inline constexpr std::string_view setupFormat = "velorin-setup";
inline constexpr std::int64_t setupVersion = 1;
inline constexpr std::string_view setupFileExtension = "velorin";
inline constexpr char setupDefaultNameKey[] = "Mein Setup";

struct SetupFile {
    std::string format{setupFormat};
    std::int64_t version = setupVersion;
    ostrel::GraphDocument document;

    // What an export writes: the patch without an active mixer layout.
    static SetupFile forExport(const ostrel::AudioGraph& graph, const std::map<ostrel::NodeID, ostrel::Point>& positions,
                               const std::map<ostrel::SectionID, ostrel::Rect>& frames,
                               const std::vector<ostrel::MixerLayout>& layouts);
};

// Throws ostrel::EncodingError (a number that is not finite, a text that is
// not UTF-8); writes nothing then.
std::string encodeSetupFile(const SetupFile& file);

// The file when it is a setup this program reads: all three keys present
// with their types, the format exactly "velorin-setup", a version below 2,
// and a document that decodes. None otherwise. Other keys are ignored.
std::optional<SetupFile> decodeSetupFile(std::string_view bytes);

// An import's document, ready to be placed: decoded, sanitised and with
// fresh identities.
struct PreparedImport {
    ostrel::GraphDocument document;
    SanitizeReport report;
};
// None when the bytes are not a setup.
std::optional<PreparedImport> prepareImport(std::string_view bytes);

}  // namespace velorin
