#pragma once
// Where the programs find the shipped block colour file (defaultColorFile) when the user
// names none. A build folder keeps it beside the executables; an installation keeps it in
// its data folder, share/cartolux, which is found from the executable's own bin folder so
// that a package installed under any prefix, or staged under a DESTDIR, finds its file.

#include <string>
#include <vector>

// The folder of the running executable, symbolic links resolved; empty when unknown.
std::string runningExecutableFolder();

// The folders searched, in order, for an executable lying in `executableFolder`: that
// folder itself, then the installed data folder relative to it.
std::vector<std::string> colorFileFolders(const std::string& executableFolder);

// The path of defaultColorFile in the first of `folders` holding it as a regular file;
// empty when none does.
std::string findColorFile(const std::vector<std::string>& folders);

// findColorFile over the folders of the running executable.
std::string findShippedColorFile();

// The file a render loads for the colour path `requested`. A path the user chose is kept
// as it is, also when it is missing (the caller reports that). The bare default name is
// taken from the working folder when a file of that name lies there, else it stands for
// the shipped file wherever the program finds it.
std::string resolveColorFile(const std::string& requested);
