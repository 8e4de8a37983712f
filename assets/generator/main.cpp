/*
 * Reads the command line into PackOptions and hands them to BuildPack. The exit code is 2 for bad
 * usage, 1 for a failed build with its message on stderr, and 0 for success.
 */
#include "PackBuilder.h"

#include <cstdio>
#include <string>
#include <string_view>

// content_gen --source <assets folder> --out <pack folder> [--version <catalogue version>]
int main(int argc, char** argv) {
    contentgen::PackOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A flag given last has no value to take, so it falls through to the usage branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--source" && hasValue) {
            options.source = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--version" && hasValue) {
            options.version = argv[++i];
        } else {
            std::fprintf(stderr, "usage: content_gen --source DIR --out DIR [--version TEXT]\n");
            return 2;
        }
    }
    // An empty value counts as a missing one.
    if (options.source.empty() || options.out.empty()) {
        std::fprintf(stderr, "usage: content_gen --source DIR --out DIR [--version TEXT]\n");
        return 2;
    }
    std::string error;
    if (!contentgen::BuildPack(options, error)) {
        std::fprintf(stderr, "content_gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
