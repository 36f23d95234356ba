/*
 * Names each format and finds, loads and queries its shared module. findModule tries the running
 * program's folder, found through /proc/self/exe, and then KL_FORMAT_MODULE_DIR, taking the first
 * folder where the file exists. FormatModule opens the file with dlopen, resolves symbols through
 * entry, and closes it when destroyed.
 */
#include "host/session/FormatModule.h"

#include "host/common/HostError.h"

#include <dlfcn.h>

#include <system_error>

namespace kl::host
{

std::string_view formatName(Format format)
{
  switch (format)
  {
  case Format::Vst3:
    return "vst3";
  case Format::Vst2:
    return "vst2";
  case Format::Aax:
    return "aax";
  }
  return "";
}

std::optional<Format> parseFormat(std::string_view name)
{
  // Matches the lowercase names exactly, so "VST3" or an unknown name gives nothing.
  for (Format format : kAllFormats)
    if (formatName(format) == name)
      return format;
  return std::nullopt;
}

std::string moduleFileName(Format format)
{
  // The format's name goes in before the suffix: Vst2 gives a name ending "-vst2.so".
  return "KestroLumenfold-" + std::string(formatName(format)) + ".so";
}

std::vector<std::filesystem::path> moduleSearchDirectories()
{
  std::vector<std::filesystem::path> dirs;
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, that folder is simply skipped.
  if (!error)
    dirs.push_back(self.parent_path());
  dirs.emplace_back(KL_FORMAT_MODULE_DIR);
  return dirs;
}

std::filesystem::path findModule(Format format)
{
  const std::string fileName = moduleFileName(format);
  for (const auto& dir : moduleSearchDirectories())
  {
    auto candidate = dir / fileName;
    std::error_code unreachable;
    // An error while checking counts as not found, and the search goes on.
    if (std::filesystem::exists(candidate, unreachable))
      return candidate;
  }
  throw HostError("cannot find the " + std::string(formatName(format)) + " module " + fileName);
}

FormatModule::FormatModule(const std::filesystem::path& path)
  : mPath(path)
  , mHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
  if (!mHandle)
    throw HostError("cannot load " + path.string() + ": " + dlerror());
}

FormatModule::~FormatModule()
{
  dlclose(mHandle);
}

void* FormatModule::entry(const char* name) const
{
  // Clears any earlier error so that this lookup starts from a clean state.
  dlerror();
  void* symbol = dlsym(mHandle, name);
  // A null symbol is treated as missing and throws, so entryAs never returns null.
  if (!symbol)
    throw HostError(mPath.string() + " does not export " + name);
  return symbol;
}

} // namespace kl::host
