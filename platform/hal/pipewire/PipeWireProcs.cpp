// I/O procs on the PipeWire system: one filter node per proc, linked to its
// device's ports, whose real-time callback hands the proc interleaved
// buffers of the device's channel counts.

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

#include "platform/hal/pipewire/FilterNodeNames.hpp"
#include "platform/hal/pipewire/PipeWireState.hpp"

namespace hal {

namespace {

// The proc whose call runs on this thread, so that stop and destroy from
// inside a proc only mark it.
thread_local ProcRecord* tlsCurrent = nullptr;

void onFilterState(void* data, pw_filter_state, pw_filter_state state, const char*) {
    auto* proc = static_cast<ProcRecord*>(data);
    if (state == PW_FILTER_STATE_PAUSED || state == PW_FILTER_STATE_STREAMING) {
        const std::uint32_t node = pw_filter_get_node_id(proc->filter);
        std::lock_guard lock(proc->owner->mu);
        if (node != SPA_ID_INVALID) proc->filterNode.store(node);
        proc->owner->changed.notify_all();
    }
}

// The frames a port's buffer has room for, from where its data starts.
std::uint32_t roomFrames(const spa_data& d) {
    if (d.data == nullptr || d.chunk == nullptr) return 0;
    const std::uint32_t offset = std::min(d.chunk->offset, d.maxsize);
    return (d.maxsize - offset) / sizeof(float);
}

// A port buffer's first data block, null when it has none to touch.
spa_data* blockOf(pw_buffer* buffer) {
    if (buffer == nullptr || buffer->buffer == nullptr || buffer->buffer->n_datas < 1) return nullptr;
    spa_data* d = &buffer->buffer->datas[0];
    return d->data != nullptr && d->chunk != nullptr ? d : nullptr;
}

float* samplesOf(spa_data& d) {
    return reinterpret_cast<float*>(static_cast<std::uint8_t*>(d.data) + std::min(d.chunk->offset, d.maxsize));
}

// Takes every port's buffer of this cycle; returns `frames` bounded by what
// each of them has room for. A port without a buffer (not linked yet) is
// silence and bounds nothing.
std::uint32_t takeBuffers(const std::vector<void*>& ports, std::vector<pw_buffer*>& buffers, std::uint32_t frames) {
    for (std::size_t c = 0; c < ports.size(); ++c) {
        buffers[c] = pw_filter_dequeue_buffer(ports[c]);
        if (const spa_data* d = blockOf(buffers[c])) frames = std::min(frames, roomFrames(*d));
    }
    return frames;
}

void giveBuffers(const std::vector<void*>& ports, std::vector<pw_buffer*>& buffers) {
    for (std::size_t c = 0; c < ports.size(); ++c) {
        if (buffers[c] != nullptr) pw_filter_queue_buffer(ports[c], buffers[c]);
        buffers[c] = nullptr;
    }
}

// The output ports carry `frames` samples from `source` (interleaved over
// `channels`), or silence when `source` is null.
void fillOutputs(ProcRecord& proc, std::uint32_t frames, const float* source) {
    for (std::size_t c = 0; c < proc.outPorts.size(); ++c) {
        spa_data* d = blockOf(proc.outBuffers[c]);
        if (d == nullptr) continue;
        const std::uint32_t n = std::min(frames, roomFrames(*d));
        float* dst = samplesOf(*d);
        for (std::uint32_t i = 0; i < n; ++i) dst[i] = source ? source[i * proc.outputs + c] : 0.0f;
        d->chunk->size = n * sizeof(float);
        d->chunk->stride = sizeof(float);
        d->chunk->flags = 0;
    }
}

// The data thread. No locks, no allocation, no system calls.
void onFilterProcess(void* data, spa_io_position* position) {
    auto* proc = static_cast<ProcRecord*>(data);
    proc->inFlight.fetch_add(1);
    if (position != nullptr) {
        // The driver's clock: the rate the whole graph runs at.
        const spa_fraction rate = position->clock.rate;
        const std::uint32_t hz = rate.num > 0 ? rate.denom / rate.num : 0;
        if (proc->owner->clockSeen.load(std::memory_order_relaxed) != hz)
            proc->owner->clockSeen.store(hz, std::memory_order_relaxed);
    }
    const std::uint32_t cycle = position ? std::uint32_t(std::min<std::uint64_t>(position->clock.duration, kMaxProcFrames + 1)) : 0;
    // Never more than the scratch buffers, nor than any port's buffer holds.
    std::uint32_t frames = cycle <= kMaxProcFrames ? cycle : 0;
    frames = takeBuffers(proc->inPorts, proc->inBuffers, frames);
    frames = takeBuffers(proc->outPorts, proc->outBuffers, frames);
    const bool run = proc->running.load() && frames > 0 && frames == cycle;
    if (run) {
        const std::uint32_t inputs = proc->inputs, outputs = proc->outputs;
        float* in = proc->inScratch.data();
        for (std::uint32_t c = 0; c < inputs; ++c) {
            spa_data* d = blockOf(proc->inBuffers[c]);
            // What the peer put in, up to the cycle; silence after it.
            const std::uint32_t have =
                d ? std::min({frames, roomFrames(*d), d->chunk->size / std::uint32_t(sizeof(float))}) : 0;
            const float* src = d ? samplesOf(*d) : nullptr;
            for (std::uint32_t i = 0; i < frames; ++i) in[i * inputs + c] = i < have ? src[i] : 0.0f;
        }
        float* out = proc->outScratch.data();
        std::fill_n(out, std::size_t(frames) * outputs, 0.0f);
        AudioBuffer inBuffer{inputs, frames * inputs * 4, in};
        AudioBuffer outBuffer{outputs, frames * outputs * 4, out};
        const AudioBufferList inList{inputs > 0 ? 1u : 0u, &inBuffer};
        AudioBufferList outList{outputs > 0 ? 1u : 0u, &outBuffer};
        const IOTimeStamp now{proc->sampleTime, std::uint64_t(position->clock.nsec)};
        tlsCurrent = proc;
        proc->fn(now, inList, outList);
        tlsCurrent = nullptr;
        fillOutputs(*proc, frames, out);
        proc->sampleTime += frames;
    } else {
        // A cycle the proc cannot take whole is silence, as long as the
        // buffers reach.
        fillOutputs(*proc, cycle, nullptr);
    }
    giveBuffers(proc->inPorts, proc->inBuffers);
    giveBuffers(proc->outPorts, proc->outBuffers);
    proc->inFlight.fetch_sub(1);
}

const pw_filter_events kFilterEvents = [] {
    pw_filter_events e{};
    e.version = PW_VERSION_FILTER_EVENTS;
    e.state_changed = onFilterState;
    e.process = onFilterProcess;
    return e;
}();

void waitIdle(const ProcRecord& proc) {
    while (proc.inFlight.load() != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

pw_proxy* makeLink(pw_core* core, std::uint32_t outNode, std::uint32_t outPort, std::uint32_t inNode,
                   std::uint32_t inPort) {
    pw_properties* props = pw_properties_new(PW_KEY_OBJECT_LINGER, "false", nullptr);
    pw_properties_setf(props, PW_KEY_LINK_OUTPUT_NODE, "%u", outNode);
    pw_properties_setf(props, PW_KEY_LINK_OUTPUT_PORT, "%u", outPort);
    pw_properties_setf(props, PW_KEY_LINK_INPUT_NODE, "%u", inNode);
    pw_properties_setf(props, PW_KEY_LINK_INPUT_PORT, "%u", inPort);
    auto* link = static_cast<pw_proxy*>(
        pw_core_create_object(core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0));
    pw_properties_free(props);
    return link;
}

}  // namespace

bool PipeWireSystem::Impl::insideProcOf(ObjectID device) { return tlsCurrent != nullptr && tlsCurrent->device == device; }

Status PipeWireSystem::Impl::createProc(ObjectID device, IOProc fn, IOProcID& outID, const ProcLabel& label) {
    auto proc = std::make_shared<ProcRecord>();
    {
        std::lock_guard lock(mu);
        const NodeRecord* node = deviceLocked(device);
        if (node == nullptr) return status::badDevice;
        if (!fn) return status::illegalOperation;
        proc->id = nextProc++;
        proc->device = device;
        proc->deviceNode = node->global;
        proc->inputs = channelsLocked(*node, true);
        proc->outputs = channelsLocked(*node, false);
    }
    proc->fn = std::move(fn);
    proc->owner = this;
    proc->inScratch.assign(std::size_t(kMaxProcFrames) * std::max(1u, proc->inputs), 0.0f);
    proc->outScratch.assign(std::size_t(kMaxProcFrames) * std::max(1u, proc->outputs), 0.0f);

    pw_thread_loop_lock(loop);
    if (core == nullptr) {
        pw_thread_loop_unlock(loop);
        return status::notRunning;
    }
    const FilterNodeNames names = filterNodeNames(options.clientName, label, proc->id);
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Filter",
                                             PW_KEY_MEDIA_ROLE, "DSP", PW_KEY_NODE_ALWAYS_PROCESS, "true", nullptr);
    pw_properties_set(props, PW_KEY_NODE_NAME, names.nodeName.c_str());
    pw_properties_set(props, PW_KEY_NODE_DESCRIPTION, names.description.c_str());
    pw_properties_set(props, PW_KEY_MEDIA_NAME, names.description.c_str());
    // Every proc of this client runs under one driver, so a route from one
    // device to another is taken in one graph cycle, as one clock domain.
    pw_properties_set(props, PW_KEY_NODE_GROUP, options.clientName.c_str());
    proc->filter = pw_filter_new(core, names.nodeName.c_str(), props);
    if (proc->filter == nullptr) {
        pw_thread_loop_unlock(loop);
        return status::unspecified;
    }
    pw_filter_add_listener(proc->filter, &proc->filterListener, &kFilterEvents, proc.get());
    auto addPorts = [&](pw_direction direction, std::uint32_t count, std::vector<void*>& into, const char* prefix) {
        for (std::uint32_t c = 0; c < count; ++c) {
            pw_properties* portProps = pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", nullptr);
            pw_properties_setf(portProps, PW_KEY_PORT_NAME, "%s_%u", prefix, c + 1);
            into.push_back(pw_filter_add_port(proc->filter, direction, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(int),
                                              portProps, nullptr, 0));
        }
    };
    addPorts(PW_DIRECTION_INPUT, proc->inputs, proc->inPorts, "input");
    addPorts(PW_DIRECTION_OUTPUT, proc->outputs, proc->outPorts, "output");
    proc->inBuffers.assign(proc->inPorts.size(), nullptr);
    proc->outBuffers.assign(proc->outPorts.size(), nullptr);
    const int connected = pw_filter_connect(proc->filter, pw_filter_flags(PW_FILTER_FLAG_RT_PROCESS | PW_FILTER_FLAG_INACTIVE), nullptr, 0);
    pw_thread_loop_unlock(loop);

    bool ready = false;
    if (connected >= 0) {
        std::unique_lock lock(mu);
        ready = changed.wait_for(lock, kServerWait, [&] {
            const std::uint32_t node = proc->filterNode.load();
            return !isConnected.load() ||
                   (node != 0 && filterPortsLocked(node, true).size() == proc->inputs &&
                    filterPortsLocked(node, false).size() == proc->outputs);
        }) && isConnected.load();
        if (ready) procs[proc->id] = proc;
    }
    if (!ready) {
        releaseProc(proc);
        return status::unspecified;
    }
    outID = proc->id;
    return status::ok;
}

Status PipeWireSystem::Impl::startProc(ObjectID device, IOProcID id) {
    std::shared_ptr<ProcRecord> proc;
    std::vector<std::array<std::uint32_t, 4>> plan;  // out node, out port, in node, in port
    {
        std::lock_guard lock(mu);
        if (deviceLocked(device) == nullptr) return status::badDevice;
        auto it = procs.find(id);
        if (it == procs.end() || it->second->device != device) return status::illegalOperation;
        proc = it->second;
        if (proc->filter == nullptr || !isConnected.load()) return status::notRunning;
        if (!proc->linked) {
            const std::uint32_t filterNode = proc->filterNode.load();
            const auto capture = devicePortsLocked(proc->deviceNode, true);
            const auto playback = devicePortsLocked(proc->deviceNode, false);
            const auto filterIn = filterPortsLocked(filterNode, true);
            const auto filterOut = filterPortsLocked(filterNode, false);
            for (std::size_t c = 0; c < std::min(capture.size(), filterIn.size()); ++c)
                plan.push_back({proc->deviceNode, capture[c]->global, filterNode, filterIn[c]->global});
            for (std::size_t c = 0; c < std::min(playback.size(), filterOut.size()); ++c)
                plan.push_back({filterNode, filterOut[c]->global, proc->deviceNode, playback[c]->global});
        }
    }
    pw_thread_loop_lock(loop);
    if (core == nullptr || proc->filter == nullptr) {
        pw_thread_loop_unlock(loop);
        return status::notRunning;
    }
    if (!proc->linked) {
        for (const auto& l : plan)
            if (pw_proxy* link = makeLink(core, l[0], l[1], l[2], l[3])) proc->links.push_back(link);
        proc->linked = true;
    }
    proc->running.store(true);
    pw_filter_set_active(proc->filter, true);
    // While procs run, the graph's clock is looked at a few times a second.
    timespec soon{0, 50'000'000}, every{0, 250'000'000};
    pw_loop_update_timer(pw_thread_loop_get_loop(loop), rateTimer, &soon, &every, false);
    pw_thread_loop_unlock(loop);
    // Synchronous: the server has made the links when this returns.
    return roundTrip(kServerWait) ? status::ok : status::notRunning;
}

Status PipeWireSystem::Impl::stopProc(ObjectID device, IOProcID id) {
    std::shared_ptr<ProcRecord> proc;
    {
        std::lock_guard lock(mu);
        if (deviceLocked(device) == nullptr) return status::badDevice;
        auto it = procs.find(id);
        if (it == procs.end() || it->second->device != device) return status::illegalOperation;
        proc = it->second;
    }
    proc->running.store(false);
    if (tlsCurrent != nullptr) return status::ok;  // from inside a proc: marked only
    waitIdle(*proc);
    pw_thread_loop_lock(loop);
    if (proc->filter != nullptr) pw_filter_set_active(proc->filter, false);
    pw_thread_loop_unlock(loop);
    return status::ok;
}

Status PipeWireSystem::Impl::destroyProc(ObjectID device, IOProcID id) {
    std::shared_ptr<ProcRecord> proc;
    {
        std::lock_guard lock(mu);
        if (deviceLocked(device) == nullptr) return status::badDevice;
        auto it = procs.find(id);
        if (it == procs.end() || it->second->device != device) return status::illegalOperation;
        proc = it->second;
        procs.erase(it);
    }
    proc->running.store(false);
    if (tlsCurrent != nullptr) {
        post([this, proc] { releaseProc(proc); });  // after the call in flight has ended
        return status::ok;
    }
    releaseProc(proc);
    return status::ok;
}

void PipeWireSystem::Impl::releaseProc(const std::shared_ptr<ProcRecord>& proc) {
    proc->running.store(false);
    waitIdle(*proc);
    pw_thread_loop_lock(loop);
    for (pw_proxy* link : proc->links) pw_proxy_destroy(link);
    proc->links.clear();
    if (proc->filter != nullptr) {
        spa_hook_remove(&proc->filterListener);
        pw_filter_destroy(proc->filter);
        proc->filter = nullptr;
    }
    pw_thread_loop_unlock(loop);
    IOProc released = std::move(proc->fn);
    proc->fn = nullptr;
}

void PipeWireSystem::Impl::orphanProcsLocked(ObjectID device) {
    for (auto it = procs.begin(); it != procs.end();) {
        if (it->second->device != device) {
            ++it;
            continue;
        }
        auto proc = it->second;
        proc->running.store(false);
        it = procs.erase(it);
        // Not on the loop thread, which must stay free for the clean-up.
        post([this, proc] { releaseProc(proc); });
    }
}

}  // namespace hal
