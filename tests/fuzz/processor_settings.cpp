// A processor card's settings as a document or a pasted card carries them,
// then turned into the live values the audio thread reads.
#include <cmath>

#include <nlohmann/json.hpp>

#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/model/CodingError.hpp"
#include "Ostrel/model/ModelJSON.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

// Decodes the input as settings, runs them through the live parameter code, then checks that their
// JSON form is stable. Input that is not JSON or not valid settings ends the run early without a
// failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    std::optional<ostrel::ProcessorSettings> settings;
    try {
        settings = ostrel::fromJSON<ostrel::ProcessorSettings>(json);
    } catch (const ostrel::DecodingError&) {
        return 0;
    }
    // Reads each live value without judging it: one that is not finite does not fail the run.
    for (float value : ostrel::liveValues(*settings)) (void)std::isfinite(value);
    // The result is tested before use, as settings may come without live parameters.
    const auto live = ostrel::makeLiveParams(*settings);
    if (live && ostrel::isSameKind(*settings, *settings)) ostrel::updateLiveParams(*live, *settings);

    std::string first;
    try {
        first = ostrel::toJSON(*settings).dump();
    } catch (const ostrel::EncodingError&) {
        return 0;
    }
    // The text now comes from the project's own writer, so any exception counts as a failure.
    std::string second;
    try {
        second = ostrel::toJSON(ostrel::fromJSON<ostrel::ProcessorSettings>(nlohmann::json::parse(first))).dump();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fuzz::fail("written settings read back");
    }
    fuzz::check(first == second, "write, read, write gives the same bytes");
    return 0;
}
