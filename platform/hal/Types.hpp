#pragma once
// The vocabulary of the audio system layer: object IDs, property addresses,
// status codes, typed property values, buffer lists and the callback shapes.
//
// The model mirrors a hardware abstraction layer with numbered objects. The
// system object is always 1; devices and plug-ins get IDs from the system.
// A property is addressed by a four-character selector, a scope and an
// element (always 0 here). Every call returns an int32 status (0 = success).

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace hal {

using ObjectID = std::uint32_t;
using Status = std::int32_t;
using Selector = std::uint32_t;
using Scope = std::uint32_t;
using Element = std::uint32_t;

// Packs a four-character code big-endian, so 'dev#' reads as written.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// Text form of a four-character code, for messages and test names.
std::string fourCCText(std::uint32_t code);

inline constexpr ObjectID kUnknownObject = 0;
inline constexpr ObjectID kSystemObject = 1;
inline constexpr Element kElementMain = 0;

namespace scope {
inline constexpr Scope global = fourCC("glob");
inline constexpr Scope input = fourCC("inpt");
inline constexpr Scope output = fourCC("outp");
inline constexpr Scope wildcard = fourCC("****");  // listeners only: every scope
}  // namespace scope

namespace selector {
inline constexpr Selector wildcard = fourCC("****");  // listeners only: every selector
// On the system object, scope global:
inline constexpr Selector devices = fourCC("dev#");               // ID list of every device
inline constexpr Selector defaultOutputDevice = fourCC("dOut");   // uint32 device ID, 0 when none
inline constexpr Selector defaultInputDevice = fourCC("dIn ");    // uint32 device ID, 0 when none
inline constexpr Selector translateUIDToDevice = fourCC("uidd");  // qualifier: UID text; uint32 ID, 0 when none
inline constexpr Selector translateBundleIDToPlugIn = fourCC("bidp");  // qualifier: bundle ID text; uint32 ID, 0 when none
// On a device:
inline constexpr Selector deviceUID = fourCC("uid ");             // text, scope global
inline constexpr Selector name = fourCC("lnam");                  // text, scope global (also on plug-ins)
inline constexpr Selector streamConfiguration = fourCC("slay");   // StreamConfiguration, scope input or output
inline constexpr Selector nominalSampleRate = fourCC("nsrt");     // double, scope global
inline constexpr Selector bufferFrameSize = fourCC("fsiz");       // uint32 frames per I/O cycle, scope global
// On the companion driver's plug-in object, settable only:
inline constexpr Selector driverCommand = fourCC("VLmc");         // CommandDictionary, scope global
}  // namespace selector

// Status codes. 0 is success; the rest are four-character codes.
namespace status {
inline constexpr Status ok = 0;
inline constexpr Status unspecified = Status(fourCC("what"));
inline constexpr Status unknownProperty = Status(fourCC("who?"));
inline constexpr Status badPropertySize = Status(fourCC("!siz"));
inline constexpr Status illegalOperation = Status(fourCC("nope"));
inline constexpr Status badObject = Status(fourCC("!obj"));
inline constexpr Status badDevice = Status(fourCC("!dev"));
inline constexpr Status unsupportedOperation = Status(fourCC("unop"));
inline constexpr Status notRunning = Status(fourCC("stop"));
}  // namespace status

struct PropertyAddress {
    Selector selector = 0;
    Scope scope = scope::global;
    Element element = kElementMain;

    friend bool operator==(const PropertyAddress&, const PropertyAddress&) = default;
};

// The stream configuration of one scope of a device: one entry per buffer
// (stream) of the buffer list the device delivers, each its channel count.
struct StreamConfiguration {
    std::vector<std::uint32_t> bufferChannels;

    friend bool operator==(const StreamConfiguration&, const StreamConfiguration&) = default;
};

// A command dictionary with text keys and text or signed 64-bit values.
using CommandValue = std::variant<std::string, std::int64_t>;
using CommandDictionary = std::map<std::string, CommandValue>;

using ObjectIDList = std::vector<ObjectID>;

// A typed property value. std::monostate stands for "no value" (for example
// "no qualifier").
using PropertyValue =
    std::variant<std::monostate, std::uint32_t, double, std::string, ObjectIDList, StreamConfiguration, CommandDictionary>;

// Byte sizes that size queries report, as the raw form of the value would
// take: uint32 4, double 8, a text or dictionary reference 8, an ID list 4
// per ID, a stream configuration 8 plus 16 per buffer.
inline constexpr std::uint32_t kReferenceSize = 8;
constexpr std::uint32_t streamConfigurationSize(std::size_t buffers) { return 8 + 16 * std::uint32_t(buffers); }

// --- I/O ---------------------------------------------------------------

// One buffer of interleaved 32-bit float samples. Not owning.
struct AudioBuffer {
    std::uint32_t channels = 0;
    std::uint32_t byteSize = 0;
    float* data = nullptr;
};

// A buffer list: one buffer per stream of the scope. Not owning.
struct AudioBufferList {
    std::uint32_t count = 0;
    AudioBuffer* buffers = nullptr;

    std::span<AudioBuffer> span() const { return {buffers, count}; }
};

struct IOTimeStamp {
    double sampleTime = 0;        // frames since the device started
    std::uint64_t hostTimeNs = 0; // steady-clock time of the cycle
};

// An I/O proc, called once per cycle of its device on the device's I/O
// thread with the cycle's input and the output to fill. The output buffers
// arrive zeroed; what the proc leaves there is summed with the other procs
// of the device.
using IOProc = std::function<void(const IOTimeStamp& now, const AudioBufferList& input, AudioBufferList& output)>;

// Handle of an I/O proc on a device; 0 never names a proc.
using IOProcID = std::uint64_t;

// How an I/O proc is shown to other programs that list the system's audio
// objects: `name` says what it serves (a card's name), `key` stays the same
// for the same user of the proc across runs (a card's id), so saved links
// and rules of such programs keep finding it. Both may be empty.
struct ProcLabel {
    std::string name;
    std::string key;
};

// --- Listeners ---------------------------------------------------------

// A queue: a function that runs the given work some time later on the
// queue's thread. An empty Poster means "call at once, on the thread that
// made the change".
using Task = std::function<void()>;
using Poster = std::function<void(Task)>;

// A property listener: receives the addresses that changed.
using PropertyListener = std::function<void(std::span<const PropertyAddress> changed)>;

// Token of a registered listener; 0 never names a listener.
using ListenerToken = std::uint64_t;

}  // namespace hal
