// The engine's live controls by card and by cable, as the renderer takes them.
#pragma once

#include "Ostrel/live/EchoStatus.hpp"
#include "Ostrel/live/EffectsControl.hpp"
#include "Ostrel/live/LevelMeter.hpp"
#include "Ostrel/live/LiveParams.hpp"
#include "Ostrel/live/StripControl.hpp"
#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Connection.hpp"

#include <map>

namespace ostrel {

using EffectsControlMap = std::map<NodeID, EffectsControlRef>;
using LevelMeterMap = std::map<NodeID, LevelMeterRef>;
using EchoStatusMap = std::map<NodeID, EchoStatusRef>;
using StripControlMap = std::map<NodeID, StripControlRef>;
// Keyed by the cable's identity (from, to, port).
using LinkControlMap = std::map<Connection, StripControlRef>;
using LiveParamsMap = std::map<NodeID, LiveParamsRef>;

}  // namespace ostrel
