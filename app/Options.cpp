/*
 * Turns command line words into an Options record and supplies the usage text. Words are read left
 * to right, so a repeated option keeps its last value, and parsing stops at the first error with
 * the fields read so far already changed.
 */
#include "app/Options.h"

#include <charconv>

namespace app {

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and advances i past it, so the loop does not read it
        // again as an option. It yields nothing when the option is the last word.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            (void)what;
            return args[++i];
        };
        if (a == "--scene") {
            auto v = value("scene");
            if (!v)
                return "--scene needs a scene name";
            out.scene = *v;
        } else if (a == "--frames") {
            auto v = value("frames");
            int n = 0;
            // Negative counts are refused, which keeps -1 free to mean that no count was given.
            // Numbers too large for int fail through the error code.
            if (!v || std::from_chars(v->data(), v->data() + v->size(), n).ec != std::errc() || n < 0) {
                return "--frames needs a whole number of frames";
            }
            out.frames = n;
        } else if (a == "--png") {
            auto v = value("png");
            if (!v)
                return "--png needs a folder";
            out.pngDir = *v;
        } else if (a == "--content") {
            auto v = value("content");
            if (!v)
                return "--content needs a folder";
            out.contentDir = *v;
        } else if (a == "--settings") {
            auto v = value("settings");
            if (!v)
                return "--settings needs a file";
            out.settingsFile = *v;
        } else if (a == "--headless") {
            out.mode = RunMode::Headless;
        } else if (a == "--offscreen") {
            out.mode = RunMode::Offscreen;
        } else if (a == "--list-scenes") {
            out.listScenes = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else {
            return "unknown option " + a;
        }
    }
    // Done after the loop so that the order of the options does not matter. An explicit --frames 0
    // is kept; only a missing count becomes 60, since these modes have no window to close.
    if ((out.mode == RunMode::Headless || out.mode == RunMode::Offscreen) && out.frames < 0)
        out.frames = 60;
    return std::nullopt;
}

std::string Usage() {
    return "usage: quorvel [--scene NAME] [--headless|--offscreen] [--frames N] [--png DIR]\n"
           "               [--content DIR] [--settings FILE] [--list-scenes]\n";
}

}  // namespace app
