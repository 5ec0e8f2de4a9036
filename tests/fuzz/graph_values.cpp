// The single values of the patch, each read on its own as a pasted or
// imported value is: the first byte picks the type, the rest is its JSON.
#include <nlohmann/json.hpp>

#include "Ostrel/model/CodingError.hpp"
#include "Ostrel/model/GraphDocument.hpp"
#include "Ostrel/model/ModelJSON.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

// Reads a value as T, writes it, and feeds that text through the same two steps once more. The
// entry point picks one instance of this template from a table by the input's first byte. In the
// first pass a coding error just ends the run, because the input may be anything. In the second
// any exception is a failure, as the text is the project's own.
template <class T>
void roundTrip(const nlohmann::json& json) {
    std::string first;
    try {
        first = ostrel::toJSON(ostrel::fromJSON<T>(json)).dump();
    } catch (const ostrel::DecodingError&) {
        return;
    } catch (const ostrel::EncodingError&) {
        return;
    }
    std::string second;
    try {
        second = ostrel::toJSON(ostrel::fromJSON<T>(nlohmann::json::parse(first))).dump();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fuzz::fail("a written value reads back");
    }
    fuzz::check(first == second, "write, read, write gives the same bytes");
}

using Reader = void (*)(const nlohmann::json&);
// The position is the selector byte of the kept seeds, so a new type belongs at the end.
constexpr Reader readers[] = {
    roundTrip<ostrel::NodeID>,       roundTrip<ostrel::SectionID>,         roundTrip<ostrel::NodeKind>,
    roundTrip<ostrel::NodeDirection>, roundTrip<ostrel::DeviceRef>,        roundTrip<ostrel::AudioNode>,
    roundTrip<ostrel::Connection>,   roundTrip<ostrel::GraphSection>,      roundTrip<ostrel::MuteSwitch>,
    roundTrip<ostrel::AudioGraph>,   roundTrip<ostrel::ProcessorSettings>, roundTrip<ostrel::EffectSet>,
    roundTrip<ostrel::Point>,        roundTrip<ostrel::Rect>,              roundTrip<ostrel::MixerLayout>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The modulo gives every byte a reader: with 15 entries, byte 17 picks number 2, NodeKind.
    const Reader reader = readers[data[0] % std::size(readers)];
    // With exceptions off, bad JSON comes back as a discarded value. A lone selector byte leaves
    // an empty text and ends there too.
    const auto json = nlohmann::json::parse(fuzz::text(data + 1, size - 1), nullptr, false);
    if (json.is_discarded()) return 0;
    reader(json);
    return 0;
}
