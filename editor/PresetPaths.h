#pragma once

#include <string>

// The file name of a preset path: what follows its last '/' or '\', the whole path without
// either, empty for a path that ends in one.
std::string FileNameOf(const std::string& path);

// The folder of a preset path: what precedes its last '/' or '\' (the separator itself for a
// file at the root), empty without either.
std::string FolderOf(const std::string& path);
