#pragma once
// Internal to the PipeWire system: the mirror of the server's graph (nodes,
// ports, the default and settings metadata), the procs and virtual devices
// this client owns, the listeners, and the worker thread that runs
// listeners and deferred clean-ups outside the PipeWire loop.
//
// Lock order: the PipeWire thread loop's lock first, then `mu`. The loop
// thread holds the loop lock while it dispatches events, so a caller waits
// for the server (on `changed`) with the loop lock released.

#include <pipewire/pipewire.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SystemSupport.hpp"
#include "platform/hal/pipewire/PipeWireSystem.hpp"

namespace hal::pipewire {

struct PortRecord {
    std::uint32_t global = 0;
    std::uint32_t node = 0;  // global id of its node
    std::uint32_t portID = 0;
    bool isInput = false;    // direction "in": it takes audio
    bool monitor = false;
};

struct NodeRecord {
    std::uint32_t global = 0;
    ObjectID id = 0;
    std::string uid, name, mediaClass;
};

using support::ListenerEntry;
using support::ListenerState;
using support::PluginRecord;

// A bound device node, whose info events tell of changed properties.
struct NodeWatch {
    struct PipeWireSystem::Impl* owner = nullptr;
    std::uint32_t global = 0;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
};

// A virtual device this client made.
struct VirtualRecord {
    std::string uid;
    ObjectID plugin = 0;
    std::uint32_t channels = 0;
    std::string name;  // announced name, shown in place of the node's
    pw_proxy* proxy = nullptr;
};

// One I/O proc: a filter node and what its real-time callback needs, all
// sized when it is made.
struct ProcRecord {
    IOProcID id = 0;
    ObjectID device = 0;
    std::uint32_t deviceNode = 0;
    std::uint32_t inputs = 0, outputs = 0;
    IOProc fn;
    pw_filter* filter = nullptr;
    spa_hook filterListener{};
    std::vector<void*> inPorts, outPorts;
    std::vector<pw_buffer*> inBuffers, outBuffers;  // this cycle's, data thread only
    std::vector<float> inScratch, outScratch;
    std::vector<pw_proxy*> links;
    bool linked = false;
    std::atomic<std::uint32_t> filterNode{0};
    std::atomic<bool> running{false};
    std::atomic<int> inFlight{0};
    double sampleTime = 0;  // data thread only
    struct PipeWireSystem::Impl* owner = nullptr;
};

inline constexpr std::uint32_t kMaxProcFrames = 8192;
// The graph rates a device may report: anything else the driver's clock or
// the settings say is refused, and the last good rate stays.
inline constexpr std::uint32_t kMinGraphRate = 8000, kMaxGraphRate = 768000;
inline bool acceptableRate(std::uint32_t hz) { return hz >= kMinGraphRate && hz <= kMaxGraphRate; }
// How long a caller waits for an answer of the server (a round trip, a node
// it makes) and for each answer of the session manager. Answers take
// milliseconds; a busy machine may take seconds, which is slow, not failed.
inline constexpr std::chrono::seconds kServerWait{10};
inline constexpr std::chrono::seconds kSessionManagerWait{10};

// An entry of the "default" metadata, {"name": "<node.name>"}. Any client
// names its nodes, so the entry is built and read as JSON, never pasted.
std::string defaultEntryJSON(const std::string& nodeName);
std::string nameFromDefaultEntry(const char* json);  // "" when there is none

}  // namespace hal::pipewire

namespace hal {

using namespace pipewire;

struct PipeWireSystem::Impl {
    PipeWireSystemOptions options;

    // --- PipeWire objects (loop lock) ---
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    spa_hook coreListener{}, registryListener{};
    pw_proxy* defaultMetadata = nullptr;
    pw_proxy* settingsMetadata = nullptr;
    std::uint32_t defaultMetadataGlobal = 0, settingsMetadataGlobal = 0;
    std::map<std::uint32_t, bool> metadataGlobals;  // every "default" (true) and "settings" one announced
    spa_hook defaultListener{}, settingsListener{};
    spa_source* retryTimer = nullptr;
    spa_source* rateTimer = nullptr;  // looks at the clock while procs run
    std::map<std::uint32_t, std::unique_ptr<NodeWatch>> watches;  // by global id
    int pendingSync = -1;
    bool syncDone = false;
    bool quitting = false;

    // --- The mirror and our objects (mu) ---
    mutable std::mutex mu;
    std::condition_variable changed;  // any change of the mirror or of the connection
    std::atomic<bool> isConnected{false};
    std::map<std::uint32_t, NodeRecord> nodes;  // by global id: audio device nodes only
    std::map<std::uint32_t, PortRecord> ports;  // by global id: every port
    std::vector<ObjectID> order;                // device ids in order of appearance
    std::string defaultSinkName, defaultSourceName;
    // What the session manager does with a default chosen here: the entry
    // as it stored it ("default.configured.audio.*"), and how many times
    // it set the default itself. Index 0 the output, 1 the input.
    struct DefaultChoice {
        std::string configuredName;
        std::uint64_t configuredEvents = 0;
        std::uint64_t defaultEvents = 0;
        std::uint64_t defaultEventsWhenConfigured = 0;
    };
    DefaultChoice choices[2];
    bool haveDefaultMetadata = false;  // the session manager's, gone with it
    std::uint32_t clockRate = 48000, clockQuantum = 1024, forceRate = 0, forceQuantum = 0;
    // The rate the graph runs at, as the driver's clock in a running
    // filter's position says (0 until one has run on this connection).
    std::uint32_t graphRate = 0;
    std::atomic<std::uint32_t> clockSeen{0};  // written by the data thread
    support::ListenerTable listeners;
    std::vector<PluginRecord> plugins;
    std::map<std::string, VirtualRecord> virtuals;  // by UID
    std::map<IOProcID, std::shared_ptr<ProcRecord>> procs;
    ObjectID nextObject = 100;
    IOProcID nextProc = 1;

    // --- Worker thread: listeners without a queue, deferred clean-up ---
    std::mutex workMu;
    std::condition_variable workCv;
    std::deque<std::function<void()>> work;
    bool workQuit = false;
    std::thread worker;

    explicit Impl(PipeWireSystemOptions o);
    ~Impl();

    // Connection (loop thread or loop locked).
    bool connectLocked();
    void disconnectLocked();
    void scheduleRetryLocked(std::chrono::milliseconds after);
    bool roundTrip(std::chrono::milliseconds timeout);  // loop not locked by the caller
    bool dataThreadRealTime() const;  // any thread

    // Mirror (mu held).
    const NodeRecord* deviceLocked(ObjectID id) const;
    const NodeRecord* deviceByUIDLocked(std::string_view uid) const;
    std::vector<const PortRecord*> devicePortsLocked(std::uint32_t node, bool deviceInput) const;
    std::uint32_t channelsLocked(const NodeRecord& node, bool deviceInput) const;
    std::vector<const PortRecord*> filterPortsLocked(std::uint32_t node, bool isInput) const;
    ObjectID defaultLocked(bool input) const;
    std::string displayNameLocked(const NodeRecord& node) const;
    double rateLocked() const;
    std::uint32_t quantumLocked() const;
    Status readLocked(ObjectID object, const PropertyAddress& address, const PropertyValue& qualifier,
                      PropertyValue& out) const;
    bool objectExistsLocked(ObjectID object) const;
    const PluginRecord* pluginLocked(ObjectID id) const;

    // Registry events (loop thread).
    void onGlobal(std::uint32_t id, const char* type, const spa_dict* props);
    void onGlobalRemove(std::uint32_t id);
    bool bindMetadata(std::uint32_t id, bool isDefault);
    void dropMetadata(bool isDefault);
    void onMetadata(bool isDefault, const char* key, const char* value);
    void onRateTimer();                          // loop thread
    void rateChangesLocked(double before, std::vector<std::pair<ObjectID, PropertyAddress>>& changes) const;
    void onNodeProps(std::uint32_t global, const spa_dict* props);
    void watchLocked(std::uint32_t global);
    void unwatchLocked(std::uint32_t global);
    void dropMirrorLocked(std::vector<std::pair<ObjectID, PropertyAddress>>& changes);

    // Listeners.
    void notify(const std::vector<std::pair<ObjectID, PropertyAddress>>& changes);
    void post(std::function<void()> task);
    void workerMain();

    // Procs (PipeWireProcs.cpp).
    Status createProc(ObjectID device, IOProc fn, IOProcID& outID, const ProcLabel& label);
    Status startProc(ObjectID device, IOProcID id);
    Status stopProc(ObjectID device, IOProcID id);
    Status destroyProc(ObjectID device, IOProcID id);
    void releaseProc(const std::shared_ptr<ProcRecord>& proc);  // stops, destroys its filter; loop not locked
    void orphanProcsLocked(ObjectID device);              // their device went (mu held)
    static bool insideProcOf(ObjectID device);            // the calling thread runs a proc of it

    // Companion driver (PipeWireDriver.cpp).
    void reloadPlugins();
    Status command(ObjectID plugin, const CommandDictionary& dictionary);
    Status createVirtual(ObjectID plugin, const std::string& uid, const std::string& name, std::uint32_t channels);
    Status removeVirtual(const std::string& uid);
    ObjectID waitDevice(std::string_view uid, std::uint32_t inputs, std::uint32_t outputs,
                        std::chrono::milliseconds timeout);
    bool waitGone(std::string_view uid, std::chrono::milliseconds timeout);

    // Default devices (PipeWireSystem.cpp); loop not locked by the caller.
    Status chooseDefault(bool input, const std::string& nodeName);
};

}  // namespace hal
