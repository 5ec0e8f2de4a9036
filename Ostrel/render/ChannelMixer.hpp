// Conversion between interleaved channel layouts, on the way from a source
// device's ring to an output's renderer.
#pragma once

namespace ostrel {

namespace ChannelMixer {

// any thread; allocates nothing. Both buffers interleaved, frames frames each.
// Same count: copy. Mono source: every output channel carries it. Mono
// output: the average of the source channels. Otherwise the common channels
// are copied, surplus source channels dropped and missing ones zeroed.
void convert(const float* src, int srcChannels, float* dst, int dstChannels, int frames);

}  // namespace ChannelMixer

}  // namespace ostrel
