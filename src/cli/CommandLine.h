#pragma once
// The command line of cartolux-render:
//
//     cartolux-render [options] WORLD OUTPUT
//     cartolux-render --info [--json] [-d DIMENSION] WORLD
//
// WORLD is a world folder, a Java region folder or a Bedrock "db" folder; OUTPUT is the PNG
// file, or the folder for the "chunk" and "region"/"map" types. Every option fills one key
// of the render options map; see usageText() for the list.

#include "render/Options.h"

#include <string>
#include <vector>

struct CommandLine {
    std::string world;
    std::string output;
    int dimension = 0;
    // The -d value when it is a namespaced name ("twilightforest:twilightforest"); its id
    // depends on the world (Dimensions.h), so it is looked up once the world is known.
    std::string dimensionName;
    bool dimensionGiven = false;
    bool quiet = false;
    bool help = false;
    bool info = false; // print the world's summary instead of rendering
    bool json = false; // the summary as one JSON object
    Options options;
};

struct CommandLineResult {
    bool ok = false;
    std::string error; // why the arguments were refused
    CommandLine commandLine;
};

// `arguments` excludes the program name. Without "-c/--colors" the "colors" key is set to
// `defaultColors`.
CommandLineResult parseCommandLine(const std::vector<std::string>& arguments, const std::string& defaultColors);

std::string usageText();
