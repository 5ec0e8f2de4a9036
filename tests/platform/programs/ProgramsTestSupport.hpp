#pragma once
// Desktop entry texts for the program-list tests, written into scratch folders.
#include <string>

#include "tests/platform/support/TempFolder.hpp"

namespace velorin::test {

inline std::string appEntry(const std::string& name, const std::string& exec, const std::string& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

}  // namespace velorin::test
