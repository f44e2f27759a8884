#pragma once
// Turns a namespaced -d value into the id the world gives that dimension.

#include "cli/CommandLine.h"

#include <string>

// Sets commandLine.dimension from commandLine.dimensionName when one was given; returns an
// error text when the world has no such dimension.
std::string resolveDimensionName(CommandLine& commandLine);
