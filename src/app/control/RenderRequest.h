#pragma once
// What a Render press hands to the render queue: the options map built from the window's
// values, and the job (input folder, output, dimension id).

#include "app/control/InOutData.h"
#include "app/control/MainWindowState.h"
#include "render/Options.h"

// "threads", "imageType", "mode" always; "colors" when a colour file is given; "slice",
// "night", "opaque", "cave", "heightgradient", "relief", "biomeColors", "area" and
// "background" only when switched on; "scale" for an image drawn smaller.
Options buildRenderOptions(const MainWindowState& state);

// Why the switched-on picture options cannot be used (a malformed area or colour), for the
// window to show while it refuses to render; empty when they can.
std::string pictureOptionsProblem(const MainWindowState& state);

// The custom path while its tab is the active one, else the selected world (empty when
// the world list is empty).
std::string renderInput(const MainWindowState& state);

InOutData makeRenderJob(const MainWindowState& state, int dimensionId);
