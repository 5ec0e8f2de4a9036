// Writes the fuzz targets' seeds: patches and values like the tests' own
// fixtures, written by the project's writers so the seeds follow the
// formats as they change, and the texts the release, bundle and WAV tests
// use. Usage: fuzz_seed_writer SEED_FOLDER INFO_PLIST_TEMPLATE
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel/model/GraphDocument.hpp"
#include "Ostrel/model/ModelJSON.hpp"
#include "Ostrel/release/ReleaseInfo.hpp"
#include "platform/hal/WavFile.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace fs = std::filesystem;
using namespace ostrel;

namespace {

// Fills one folder per fuzz target below this path, which main sets before any seed is written.
// Patches and single values are built as model objects and written by the project's JSON code,
// release texts are literals, and the property list comes from the template with its placeholders
// filled in. WAV files are put together byte by byte, except one from the project's own writer.
// Ids and samples are computed from fixed numbers, not drawn at random.
fs::path seeds;

// The target's folder is created on demand, and a file of the same name is overwritten.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fuzz::writeFile(seeds / target / name, bytes);
}

// Puts n in the last byte and sets the version 4 and variant bits, so the id has the form of a
// random UUID yet is the same on each run. fixedID(200) is 00000000-0000-4000-8000-0000000000c8.
NodeID fixedID(std::uint8_t n) {
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = n;
    bytes[6] = 0x40;
    bytes[8] = 0x80;
    return NodeID(UUID(bytes));
}

// The order counts: documentSeeds() takes entry 7, the echo cancellation, and numbers the settings
// files by position. Effects is filled by hand so that its set is not empty.
std::vector<ProcessorSettings> everySetting() {
    ProcessorSettings::Effects effects;
    effects.set = EffectSet{EffectSet::echo, EffectSet::robot};
    return {ProcessorSettings::Gain{-6},
            ProcessorSettings::defaultLimiter(),
            ProcessorSettings::defaultCompressor(),
            ProcessorSettings::defaultHighPass(),
            ProcessorSettings::defaultNoiseGate(),
            ProcessorSettings::defaultNoiseReduction(),
            ProcessorSettings::defaultRNNoise(),
            ProcessorSettings::defaultEchoCancellation(),
            ProcessorSettings::defaultMonoToStereo(),
            ProcessorSettings::defaultDucking(),
            effects};
}

// A patch with every kind of card and value the document holds.
GraphDocument fullDocument() {
    GraphDocument document;
    AudioGraph& graph = document.graph;
    // Ids are shared out by range so they can't collide: 1 to 4 for the named cards, 10 to 20 for
    // the processor cards, 200 to 202 for the section, the mute switch and the mixer layout.
    GraphSection section{SectionID(fixedID(200).raw), "Stream", "org.example.Player", 3};
    graph.addSection(section);

    AudioNode mic(fixedID(1), "Mic", NodeKind::hardwareDevice, NodeDirection::input);
    mic.deviceUID = "mic";
    mic.fallbackDevices = {{"usb-mic", "USB Mic"}};
    mic.lastDevice = DeviceRef{"mic", "Mikrofon"};
    AudioNode speakers(fixedID(2), "Lautsprecher", NodeKind::hardwareDevice, NodeDirection::output);
    speakers.deviceUID = "spk";
    speakers.gainDB = -3.5;
    AudioNode channel(fixedID(3), "Kanal", NodeKind::virtualChannel, NodeDirection::both, "org.example.Chat");
    channel.sectionID = section.id;
    AudioNode mixer(fixedID(4), "Mischer", NodeKind::processor, NodeDirection::both);
    mixer.muted = true;
    // The braces hold copies, so each card must be complete by now. Further down the locals serve
    // only for their ids.
    for (const AudioNode& card : {mic, speakers, channel, mixer}) graph.addNode(card);

    // Strings the processor cards into one chain: the microphone feeds card 10, that feeds card
    // 11, and so on up to card 20.
    NodeID previous = mic.id;
    std::uint8_t n = 10;
    for (const ProcessorSettings& settings : everySetting()) {
        AudioNode card(fixedID(n), std::string(ProcessorSettings::caseName(settings.kind())), NodeKind::processor,
                       NodeDirection::both, std::nullopt, settings);
        graph.addNode(card);
        // The last argument runs through 2, 3, 0, 1 as n goes up from 10, so all four values
        // occur.
        graph.connections.insert(Connection(previous, card.id, 0, -1.5, false, n % 4));
        // Ports count from 0. A card with two inputs gets the chain on input 0 and the channel on
        // input 1.
        if (card.inputPortCount() == 2) graph.connections.insert(Connection(channel.id, card.id, 1));
        // Card 10 lands at (2100, 50) and card 11 at (2310, 51), so no two processor cards share a
        // place.
        document.positions[card.id] = Point{n * 210.0, 40.0 + n};
        previous = card.id;
        ++n;
    }
    // previous is now the last processor card, so the chain ends through the mixer in the
    // speakers.
    graph.connections.insert(Connection(previous, mixer.id));
    graph.connections.insert(Connection(mixer.id, speakers.id, 0, 0, true));
    graph.muteSwitches.push_back(MuteSwitch{fixedID(201).raw, "Alles", {mic.id, channel.id}});
    document.positions[mic.id] = Point{-20, 0.5};
    document.sectionFrames[section.id] = Rect{{0, 0}, {640, 300}};
    document.mixerLayouts.push_back(MixerLayout{fixedID(202).raw, "Sendung", {speakers.id, mic.id}, true});
    // Must name the id of the layout added just above.
    document.activeMixerLayout = fixedID(202).raw;
    return document;
}

void documentSeeds() {
    seed("graph_document", "empty.json", GraphDocument{}.jsonData());
    const GraphDocument full = fullDocument();
    seed("graph_document", "full.json", full.jsonData());

    // One value of each single type, its selector byte first, in the order
    // of the target's readers.
    const AudioGraph& graph = full.graph;
    const std::vector<nlohmann::json> values{
        toJSON(fixedID(1)),
        toJSON(graph.sections.begin()->first),
        toJSON(NodeKind::virtualChannel),
        toJSON(NodeDirection::both),
        toJSON(DeviceRef{"mic", "Mikrofon"}),
        toJSON(graph.nodes.at(fixedID(1))),
        toJSON(*graph.connections.begin()),
        toJSON(graph.sections.begin()->second),
        toJSON(graph.muteSwitches.front()),
        toJSON(graph),
        toJSON(everySetting()[7]),
        toJSON(EffectSet{EffectSet::phone, EffectSet::chipmunk}),
        toJSON(Point{1.5, -2}),
        toJSON(Rect{{1, 2}, {3, 4}}),
        toJSON(full.mixerLayouts.front()),
    };
    // The index doubles as the selector byte: value4 starts with byte 4 and holds a DeviceRef.
    // Both this list and the target's reader table have 15 entries, so the target's modulo leaves
    // the index as it is. An entry added on one side alone would pair later seeds with the wrong
    // type.
    for (std::size_t i = 0; i < values.size(); ++i)
        seed("graph_values", "value" + std::to_string(i), std::string(1, static_cast<char>(i)) + values[i].dump());

    std::size_t i = 0;
    for (const ProcessorSettings& settings : everySetting())
        seed("processor_settings", "settings" + std::to_string(i++) + ".json", toJSON(settings).dump());
}

void releaseSeeds() {
    // The release texts of the release data tests.
    const char* const releases[] = {
        R"({"version":"1.2","notes":{}})",
        R"({"version":"1.2","date":"2026-01-02","channel":"beta","notes":{"de":"x"}})",
        R"({"version":"1.2","date":null,"channel":null,"notes":{}})",
        R"({"version":"1.2","notes":{},"extra":[1,2]})",
        R"({"version":"2.1-beta.3","date":"3. Mai","notes":{"de":"- **Neu:** Kanäle\n* _schneller_\n\n• Fehler behoben","en":"b"}})",
    };
    std::size_t i = 0;
    // Both targets get the same texts under the same names.
    for (const char* release : releases) {
        seed("release_data", "release" + std::to_string(i) + ".json", release);
        seed("update_response", "release" + std::to_string(i) + ".json", release);
        ++i;
    }
    // Here \n is a real line break. In the raw strings above it stays a backslash and an n, which
    // JSON reads as an escape.
    const char* const notes[] = {
        "- **Neu:** virtuelle Kanäle\n* _Schneller_ beim Start\n\n• Fehler behoben\n",
        "1.4.2", " 2.0-beta ", "+1.+2.3", "👩‍👩‍👧 Familie\u00a0\tmit Abstand\r\n# Titel",
    };
    i = 0;
    for (const char* text : notes) seed("release_notes", "notes" + std::to_string(i++), text);
}

void bundleSeed(const fs::path& plistTemplate) {
    std::string text = fuzz::readFile(plistTemplate);
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"@VELORIN_DRIVER_BUNDLE_ID@", "app.velorin.driver"},
                                     {"@VELORIN_DRIVER_VERSION@", "1.0.0"},
                                     {"@VELORIN_DRIVER_SHORT_VERSION@", "1.0"}}) {
        // Searches from the start after each replacement. This ends because no value contains its
        // own placeholder.
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    }
    seed("driver_bundle", "Info.plist", text);
    // Covers what the template may lack: a comment, an escaped ampersand, a dictionary inside an
    // array and a self-closing string.
    seed("driver_bundle", "nested.plist",
         "<?xml version=\"1.0\"?>\n<!-- x -->\n<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
         "<string>a&amp;b</string><key>List</key><array><string>x</string><dict/></array>"
         "<key>CFBundleVersion</key><string/></dict></plist>");
}

// A RIFF/WAVE file of `frames` frames with the given format tag and sample size.
std::string wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                std::uint32_t frames, bool extensible = false) {
    // Appends the low bytes of value, lowest first: 48000 in four bytes is 80 BB 00 00.
    const auto le = [](std::string& out, std::uint64_t value, int bytes) {
        for (int b = 0; b < bytes; ++b) out += static_cast<char>((value >> (8 * b)) & 0xFF);
    };
    std::string fmt;
    le(fmt, extensible ? 0xFFFE : format, 2);
    le(fmt, channels, 2);
    le(fmt, rate, 4);
    // Bytes per second, 96000 for 48000 Hz mono at 16 bits. Widened first so the product can't
    // overflow 32 bits.
    le(fmt, std::uint64_t(rate) * channels * bits / 8, 4);
    le(fmt, channels * bits / 8, 2);
    le(fmt, bits, 2);
    // The extension is 22 bytes long: 2 for the valid bits, 4 for the channel mask and 16 for the
    // subformat, which begins with the real format tag.
    if (extensible) {
        le(fmt, 22, 2);
        le(fmt, bits, 2);
        le(fmt, 0, 4);
        le(fmt, format, 2);
        fmt += std::string(14, '\0');
    }
    std::string body;
    // A repeatable pattern: the product wraps at 32 bits and the sample takes its low bytes. At 16
    // bits sample 0 is 00 00 and sample 1 is B1 79.
    for (std::uint32_t i = 0; i < frames * channels; ++i) le(body, i * 2654435761u, bits / 8);
    std::string out = "RIFF";
    // Counts what follows this field: WAVE, two chunk headers of 8 bytes and both bodies. For
    // pcm16.wav that is 4 + 8 + 16 + 8 + 64 = 100.
    le(out, 4 + 8 + fmt.size() + 8 + body.size(), 4);
    out += "WAVEfmt ";
    le(out, fmt.size(), 4);
    out += fmt + "data";
    le(out, body.size(), 4);
    return out + body;
}

// Tag 1 is integer PCM and 3 is float. wav() adds no pad byte, so the sample data must have an
// even length; for pcm24.wav it is 16 * 2 * 3 = 96 bytes.
void wavSeeds() {
    seed("wav_reader", "pcm16.wav", wav(1, 1, 48000, 16, 32));
    seed("wav_reader", "pcm24.wav", wav(1, 2, 44100, 24, 16));
    seed("wav_reader", "pcm32.wav", wav(1, 2, 96000, 32, 8));
    seed("wav_reader", "float.wav", wav(3, 1, 48000, 32, 8));
    seed("wav_reader", "extensible.wav", wav(1, 2, 48000, 16, 8, true));
    hal::WavData data{2, 48000, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f}};
    const fs::path written = seeds / "wav_reader" / "written.wav";
    // This one bypasses seed(), so the folder is made here.
    fs::create_directories(written.parent_path());
    if (!hal::writeWavFile(written, data)) fuzz::fail("seed WAV written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER INFO_PLIST_TEMPLATE\n", argv[0]);
        return 2;
    }
    seeds = argv[1];
    documentSeeds();
    releaseSeeds();
    bundleSeed(argv[2]);
    wavSeeds();
    return 0;
}
