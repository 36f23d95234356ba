#pragma once

// A file system, or a folder or file shown at a second path, mounted for a test and taken away
// after it; only root may mount.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace kl::test
{

class TestMount
{
public:
  // The source mounted at `at`: a file system of the type, or, with MS_BIND, a folder or file
  // shown a second time. A folder is made at `at` unless something is there.
  TestMount(const char* source, const std::filesystem::path& at, const char* type, unsigned long flags, const char* options)
    : mAt(at)
  {
    if (!std::filesystem::exists(at))
      std::filesystem::create_directory(at);
    mMounted = geteuid() == 0 && mount(source, at.c_str(), type, flags, options) == 0;
  }
  ~TestMount()
  {
    if (mMounted)
      umount2(mAt.c_str(), MNT_DETACH);
  }
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool mounted() const { return mMounted; }

private:
  std::filesystem::path mAt;
  bool mMounted = false;
};

// A small tmpfs; flags: MS_RDONLY for a read-only file system; options: e.g. "size=64k".
class TmpfsMount : public TestMount
{
public:
  TmpfsMount(const std::filesystem::path& at, unsigned long flags, const char* options)
    : TestMount("tmpfs", at, "tmpfs", flags, options)
  {
  }
};

// One folder at a second path, as a container sees one volume twice; or a file on itself, as a
// container's single-file volume leaves it: no rename can replace it, nor remove it.
class BindMount : public TestMount
{
public:
  BindMount(const std::filesystem::path& source, const std::filesystem::path& at)
    : TestMount(source.c_str(), at, nullptr, MS_BIND, nullptr)
  {
  }
};

} // namespace kl::test
