/*
 * readFile returns an empty vector for a file it cannot open, because the failed stream yields no
 * characters. writeFile truncates any existing file and returns nothing.
 */
#pragma once

// Whole files read and written as bytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kl::test
{

using Bytes = std::vector<uint8_t>;

inline Bytes readFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kl::test
