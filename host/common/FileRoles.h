#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kl::host
{

// What a file of a command holds.
enum class FileContent
{
  Audio,
  State,
  Preset,
  Settings,
  Events,
  Picture,
};

// A file a command reads or writes, with the option that names it as the usage does ("INPUT",
// "--save-state"). An empty path names no file.
struct CommandFile
{
  std::string option;
  std::filesystem::path path;
  FileContent content;
};

// Before any work, so that no file is silently lost: throws UsageError, naming both options, when
// two outputs are one file (however linked or named, a descriptor by any of its names), when an
// output is one file with an input of another kind (an output in place of an input of its own kind
// is an update), or when two inputs both read one descriptor (standard input); and, naming the
// file, when an input names a descriptor that is closed or not open for reading.
void requireOneRoleEach(const std::vector<CommandFile>& outputs, const std::vector<CommandFile>& inputs);

} // namespace kl::host
