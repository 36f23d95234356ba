#pragma once

#include <cerrno>
#include <new>

namespace kl::formats
{

// A format's entry lets no exception out to its host: a plug-in that could not be made is null.
// Memory that ran out also leaves errno at ENOMEM, as malloc does, so that the host can say so.
template <typename Make>
auto MadeOrNull(Make make) noexcept -> decltype(make())
{
  try
  {
    return make();
  }
  catch (const std::bad_alloc&)
  {
    errno = ENOMEM;
    return nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
}

} // namespace kl::formats
