#pragma once
// Listing a folder of a world without letting one odd entry stop the walk. The world's
// folders may hold anything: a link that loops or points nowhere, a named pipe, an entry
// removed while it is listed. Each entry comes with the type of what it names (links
// followed); an entry whose type cannot be read comes with the reason instead, for the
// caller to skip and name. Nothing here throws.

#include <filesystem>
#include <string>
#include <vector>

struct FolderEntry {
    std::string name; // the bare file name
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::string error; // why the type could not be read; empty when it was
};

// The entries of `folder`, in listing order; none when it cannot be listed.
std::vector<FolderEntry> listFolder(const std::string& folder);

// Whether `path` names a folder (through links); false, never an exception, for a path
// whose status cannot be read.
bool isFolder(const std::string& path);
