#pragma once
// The command line of cartolux-render:
//
//     cartolux-render [options] WORLD OUTPUT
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
    bool quiet = false;
    bool help = false;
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
