#pragma once
// Checks, before a render starts, that its output can be written, so that hours of
// rendering are not lost to a typo: the parent folder must exist and be writable, a picture
// path must not be a folder, and a folder output ("chunk", "region"/"map") is created when
// missing (one level only). The program never writes into a world, so an output inside the
// world's folder is refused. A "web" folder must be empty or hold an earlier web map.

#include "render/ImageType.h"

#include <string>

// True for the types that write a folder of pictures instead of one picture.
bool isFolderOutput(ImageType type);

// Empty when the output is usable; otherwise why it is not.
std::string prepareOutput(const std::string& output, ImageType type);

// Empty when `output` lies outside the folder `world`; otherwise why it is refused. Call
// it before prepareOutput, which may create the output folder.
std::string refuseOutputInsideWorld(const std::string& world, const std::string& output);

// True when the run left a picture at `output`, or a folder output that is not empty.
bool outputWritten(const std::string& output, ImageType type);
