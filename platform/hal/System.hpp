#pragma once
// The audio system interface: property reads and writes on objects,
// property listeners and per-device I/O procs. One process-wide instance,
// hal::system(), is installed at start (the simulated system by default);
// tests install their own.
//
// Thread contract: every function may be called from any thread except that
// stopDevice/destroyIOProc wait for a running call of the proc to finish, so
// calling them from inside that very proc only marks it (no wait).
// None of these functions is for the audio thread: they lock and allocate.

#include <memory>
#include <utility>

#include "platform/hal/Types.hpp"

namespace hal {

class System {
public:
    virtual ~System() = default;

    // --- Properties (main thread; may lock and allocate) ---

    // Whether the object has the property at all.
    virtual bool hasProperty(ObjectID object, const PropertyAddress& address) = 0;

    // The byte size the value would take in raw form (see Types.hpp).
    virtual Status getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t& outSize,
                                       const PropertyValue& qualifier = {}) = 0;

    // Reads a value. On failure `out` is left unchanged.
    virtual Status getPropertyData(ObjectID object, const PropertyAddress& address, PropertyValue& out,
                                   const PropertyValue& qualifier = {}) = 0;

    virtual bool isPropertySettable(ObjectID object, const PropertyAddress& address) = 0;

    // Writes a value; the system copies what it keeps.
    virtual Status setPropertyData(ObjectID object, const PropertyAddress& address, const PropertyValue& value,
                                   const PropertyValue& qualifier = {}) = 0;

    // Registers a listener for one address of one object. It runs on `queue`
    // (or at once when `queue` is empty) after each change; a listener that
    // has been removed is not called any more, not even for changes queued
    // before the removal. Fills outToken on success.
    virtual Status addPropertyListener(ObjectID object, const PropertyAddress& address, Poster queue,
                                       PropertyListener listener, ListenerToken& outToken) = 0;

    // Removes the listener registered with that object, address and token.
    virtual Status removePropertyListener(ObjectID object, const PropertyAddress& address, ListenerToken token) = 0;

    // --- I/O procs (main thread; allocate) ---

    // Creates a proc on the device; it does not run until started. A
    // successful status normally comes with a non-zero outID.
    virtual Status createIOProc(ObjectID device, IOProc proc, IOProcID& outID) = 0;
    // The same, with the label under which other programs list the proc;
    // a system without such a list ignores it.
    virtual Status createIOProc(ObjectID device, IOProc proc, IOProcID& outID, const ProcLabel& label) {
        (void)label;
        return createIOProc(device, std::move(proc), outID);
    }

    // Starts the proc; the device runs while at least one of its procs runs.
    virtual Status startDevice(ObjectID device, IOProcID proc) = 0;

    // Stops the proc; returns only when no call of it is in flight.
    virtual Status stopDevice(ObjectID device, IOProcID proc) = 0;

    // Stops (if needed) and removes the proc; returns only when no call of
    // it is in flight. The proc function is released before returning.
    virtual Status destroyIOProc(ObjectID device, IOProcID proc) = 0;
};

// The process-wide system. Creates the simulated system with its default
// devices on first use when nothing has been installed.
System& system();

// Installs `next` as the process-wide system and returns the previous one.
// Main thread, before anything holds on to the old system's objects.
std::shared_ptr<System> installSystem(std::shared_ptr<System> next);

// Installs a system for the lifetime of the object (tests).
class ScopedSystem {
public:
    explicit ScopedSystem(std::shared_ptr<System> next) : previous_(installSystem(std::move(next))) {}
    ~ScopedSystem() { installSystem(std::move(previous_)); }
    ScopedSystem(const ScopedSystem&) = delete;
    ScopedSystem& operator=(const ScopedSystem&) = delete;

private:
    std::shared_ptr<System> previous_;
};

}  // namespace hal
