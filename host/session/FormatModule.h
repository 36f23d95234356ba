#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kl::host
{

enum class Format
{
  Vst3,
  Vst2,
  Aax,
};

inline constexpr Format kAllFormats[] = {Format::Vst3, Format::Vst2, Format::Aax};

std::string_view formatName(Format format);
std::optional<Format> parseFormat(std::string_view name);
std::string moduleFileName(Format format);

// Where a module is looked for: next to the running program, then in the build tree.
std::vector<std::filesystem::path> moduleSearchDirectories();
std::filesystem::path findModule(Format format);

// A loaded format module. Instances made from it must be gone before it is closed.
class FormatModule
{
public:
  explicit FormatModule(const std::filesystem::path& path);
  ~FormatModule();
  FormatModule(const FormatModule&) = delete;
  FormatModule& operator=(const FormatModule&) = delete;

  const std::filesystem::path& path() const { return mPath; }
  // The exported entry; throws HostError when the module lacks it.
  void* entry(const char* name) const;

  template <typename Proc>
  Proc entryAs(const char* name) const
  {
    return reinterpret_cast<Proc>(entry(name));
  }

private:
  std::filesystem::path mPath;
  void* mHandle = nullptr;
};

} // namespace kl::host
