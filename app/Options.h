#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class RunMode { Desktop, Offscreen, Headless };

struct Options {
    RunMode mode = RunMode::Desktop;
    std::string scene;
    int frames = -1;  // -1: until the window closes
    std::string pngDir;
    std::string contentDir;
    std::string settingsFile;
    bool listScenes = false;
    bool help = false;
};

// Parses the command line; an error text when it cannot.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out);
std::string Usage();

}  // namespace app
