#pragma once

// Tables of command lines and messages write short marks ("IN", "OUT/") for paths that only exist
// once a test runs.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kl::test
{

// Marks and what each stands for.
using StandIns = std::vector<std::pair<std::string, std::string>>;

// The text with every mark replaced, read left to right; what replaces a mark is not read again,
// so a path that happens to hold a mark stays as it is.
inline std::string expanded(const std::string& text, const StandIns& standIns)
{
  std::string result;
  for (std::size_t at = 0; at < text.size();)
  {
    const auto standIn = std::find_if(standIns.begin(), standIns.end(), [&](const auto& s) {
      return text.compare(at, s.first.size(), s.first) == 0;
    });
    if (standIn == standIns.end())
    {
      result += text[at++];
      continue;
    }
    result += standIn->second;
    at += standIn->first.size();
  }
  return result;
}

// Each of the arguments expanded.
inline std::vector<std::string> expanded(const std::vector<std::string>& args, const StandIns& standIns)
{
  std::vector<std::string> result;
  for (const std::string& arg : args)
    result.push_back(expanded(arg, standIns));
  return result;
}

} // namespace kl::test
