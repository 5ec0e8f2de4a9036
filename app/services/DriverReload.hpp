#pragma once
// How the audio system is told that its plug-in folder changed.
#include <functional>

namespace velorin {

// Main thread. Rescans the plug-in folder of the installed audio system;
// does nothing when that system keeps no plug-in folder.
std::function<void()> defaultPluginReload();

}  // namespace velorin
