/*
 * Splits a preset path at its last '/' or '\'. For example, FolderOf("/x.fxp") is "/" and
 * FolderOf("C:\a\x") is "C:\a".
 */
#include "editor/PresetPaths.h"

std::string FileNameOf(const std::string& path)
{
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string FolderOf(const std::string& path)
{
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos)
    return {};
  return path.substr(0, separator == 0 ? 1 : separator);
}
