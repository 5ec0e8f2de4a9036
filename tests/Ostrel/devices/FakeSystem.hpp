// A table-driven audio system for device-layer tests: every property is a
// stored value or a stored failure, and listeners are kept so a test can
// fire them.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "platform/hal/System.hpp"

namespace ostrel::testing {

// Answers property queries from maps keyed by object, selector and scope, so a test sets up a
// whole machine with addDevice, set and fail before the code under test reads it. Size and data
// queries look for a stored failure first and for a stored value second; a key with neither is an
// unknown property. UID translation is the exception, worked out from the added devices on each
// read. Listeners stay in a map until removed and run only when fireDevicesChanged is called.
// Nothing here locks, so calls must not overlap across threads.
class FakeSystem final : public hal::System {
public:
    using Key = std::tuple<hal::ObjectID, hal::Selector, hal::Scope>;

    // Replaces an earlier value but does not clear a failure stored for the same key, which still
    // wins on reads.
    void set(hal::ObjectID object, hal::Selector selector, hal::PropertyValue value,
             hal::Scope scope = hal::scope::global) {
        values[{object, selector, scope}] = std::move(value);
    }
    // Needs no stored value and leaves an existing one in place. With sizeToo false the size query
    // still succeeds and only the data read fails, which exercises a caller's second step.
    void fail(hal::ObjectID object, hal::Selector selector, hal::Status status, hal::Scope scope = hal::scope::global,
              bool sizeToo = true) {
        readFailures[{object, selector, scope}] = status;
        if (sizeToo) sizeFailures[{object, selector, scope}] = status;
    }
    // Adds a device: its UID, name, streams and rate; also extends 'dev#'.
    void addDevice(hal::ObjectID id, const std::string& uid, const std::string& name,
                   std::vector<std::uint32_t> inputs, std::vector<std::uint32_t> outputs, double rate) {
        set(id, hal::selector::deviceUID, uid);
        set(id, hal::selector::name, name);
        set(id, hal::selector::streamConfiguration, hal::StreamConfiguration{std::move(inputs)}, hal::scope::input);
        set(id, hal::selector::streamConfiguration, hal::StreamConfiguration{std::move(outputs)}, hal::scope::output);
        set(id, hal::selector::nominalSampleRate, rate);
        // Translation searches deviceList, while callers read the stored `devices` value. Setting
        // that property directly, for example to an empty list, therefore does not change which
        // UIDs translate.
        deviceList.push_back(id);
        set(hal::kSystemObject, hal::selector::devices, deviceList);
    }
    void fireDevicesChanged() {
        const hal::PropertyAddress changed{hal::selector::devices};
        for (auto& [token, listener] : listeners) {
            // The task holds its own copies of the callback and the address, so it can run after
            // this loop has ended, and the span points at the copy inside the task.
            auto run = [fn = listener.fn, changed] { fn(std::span<const hal::PropertyAddress>(&changed, 1)); };
            if (listener.queue) listener.queue(run); else run();
        }
    }

    // Looks at stored values only: a property with a stored failure still exists, it just cannot
    // be read.
    bool hasProperty(hal::ObjectID object, const hal::PropertyAddress& a) override {
        return values.count({object, a.selector, a.scope}) != 0;
    }
    hal::Status getPropertyDataSize(hal::ObjectID object, const hal::PropertyAddress& a, std::uint32_t& outSize,
                                    const hal::PropertyValue& = {}) override {
        const Key key{object, a.selector, a.scope};
        // On a failure or an unknown key outSize is left as the caller passed it.
        if (auto f = sizeFailures.find(key); f != sizeFailures.end()) return f->second;
        auto v = values.find(key);
        if (v == values.end()) return hal::status::unknownProperty;
        outSize = std::visit(
            [](const auto& x) -> std::uint32_t {
                using T = std::decay_t<decltype(x)>;
                // The size follows from the type stored: two device ids give 2 * 4 = 8 bytes, and
                // a string counts as one reference whatever its length.
                if constexpr (std::is_same_v<T, std::uint32_t>) return 4;
                else if constexpr (std::is_same_v<T, double>) return 8;
                else if constexpr (std::is_same_v<T, hal::ObjectIDList>) return std::uint32_t(4 * x.size());
                else if constexpr (std::is_same_v<T, hal::StreamConfiguration>)
                    return hal::streamConfigurationSize(x.bufferChannels.size());
                else if constexpr (std::is_same_v<T, std::monostate>) return 0;
                else return hal::kReferenceSize;
            },
            v->second);
        return hal::status::ok;
    }
    hal::Status getPropertyData(hal::ObjectID object, const hal::PropertyAddress& a, hal::PropertyValue& out,
                                const hal::PropertyValue& qualifier = {}) override {
        const Key key{object, a.selector, a.scope};
        // Checked before the translation branch, so a test can make UID translation fail too.
        if (auto f = readFailures.find(key); f != readFailures.end()) return f->second;
        if (object == hal::kSystemObject && a.selector == hal::selector::translateUIDToDevice) {
            const auto* uid = std::get_if<std::string>(&qualifier);
            // The UID to look up arrives as the qualifier; without a string there is nothing to
            // search for.
            if (!uid) return hal::status::badPropertySize;
            std::uint32_t found = 0;
            // There is no early exit, so if two devices share a UID the one added last is
            // returned. With no match the answer is 0 with status ok.
            for (auto id : deviceList) {
                auto v = values.find({id, hal::selector::deviceUID, hal::scope::global});
                // A test may store a number as the UID; std::get would throw on it, so such a
                // device is passed over.
                if (v != values.end() && std::get_if<std::string>(&v->second) &&
                    std::get<std::string>(v->second) == *uid)
                    found = id;
            }
            out = found;
            return hal::status::ok;
        }
        auto v = values.find(key);
        if (v == values.end()) return hal::status::unknownProperty;
        out = v->second;
        return hal::status::ok;
    }
    bool isPropertySettable(hal::ObjectID, const hal::PropertyAddress&) override { return false; }
    hal::Status setPropertyData(hal::ObjectID, const hal::PropertyAddress&, const hal::PropertyValue&,
                                const hal::PropertyValue& = {}) override {
        return hal::status::illegalOperation;
    }
    hal::Status addPropertyListener(hal::ObjectID object, const hal::PropertyAddress& a, hal::Poster queue,
                                    hal::PropertyListener listener, hal::ListenerToken& outToken) override {
        // Tokens count up from 1 and are not reused after a removal, so an old token cannot match
        // a newer listener.
        outToken = nextToken++;
        listeners[outToken] = {object, a, std::move(queue), std::move(listener)};
        return hal::status::ok;
    }
    hal::Status removePropertyListener(hal::ObjectID object, const hal::PropertyAddress& a,
                                       hal::ListenerToken token) override {
        auto it = listeners.find(token);
        // Token, object and address must all match the registration; otherwise the listener stays
        // and the caller gets an error.
        if (it == listeners.end() || it->second.object != object || !(it->second.address == a))
            return hal::status::unknownProperty;
        listeners.erase(it);
        return hal::status::ok;
    }
    // Creating and starting are refused while stopping and destroying succeed, so audio never runs
    // on this system but clean-up code gets no error.
    hal::Status createIOProc(hal::ObjectID, hal::IOProc, hal::IOProcID&) override { return hal::status::unspecified; }
    hal::Status startDevice(hal::ObjectID, hal::IOProcID) override { return hal::status::unspecified; }
    hal::Status stopDevice(hal::ObjectID, hal::IOProcID) override { return hal::status::ok; }
    hal::Status destroyIOProc(hal::ObjectID, hal::IOProcID) override { return hal::status::ok; }

    struct Listener {
        hal::ObjectID object;
        hal::PropertyAddress address;
        // May be empty; the listener then runs directly inside fireDevicesChanged.
        hal::Poster queue;
        hal::PropertyListener fn;
    };
    std::map<Key, hal::PropertyValue> values;
    // Kept apart so that a size query can succeed where the read after it fails.
    std::map<Key, hal::Status> readFailures, sizeFailures;
    std::map<hal::ListenerToken, Listener> listeners;
    hal::ObjectIDList deviceList;
    hal::ListenerToken nextToken = 1;
};

}  // namespace ostrel::testing
