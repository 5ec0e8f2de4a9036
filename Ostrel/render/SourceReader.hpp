// The renderer pulls each source card's chunk through a reader:
// read(node, buffer, frames) -> bool. This is a non-owning reference to any
// callable of that shape, so the audio thread neither allocates nor copies
// shared state to call it.
#pragma once

#include "Ostrel/model/AudioNode.hpp"

#include <concepts>
#include <memory>
#include <type_traits>

namespace ostrel {

class SourceReader final {
public:
    // The callable must outlive the reader (a lambda passed straight into
    // render() lives until render returns).
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, SourceReader> &&
                 std::is_invocable_r_v<bool, F&, const NodeID&, float*, int>)
    SourceReader(F&& f) noexcept  // NOLINT: implicit on purpose
        : context_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* c, const NodeID& node, float* buffer, int frames) -> bool {
              return (*static_cast<std::remove_reference_t<F>*>(c))(node, buffer, frames);
          }) {}

    // audio thread. True after filling frames frames of the renderer's
    // channel count into buffer; false when the source has nothing.
    bool operator()(const NodeID& node, float* buffer, int frames) const {
        return call_(context_, node, buffer, frames);
    }

private:
    void* context_;
    bool (*call_)(void*, const NodeID&, float*, int);
};

}  // namespace ostrel
