#pragma once

// A case of a parameterised test that is known by its name: gtest prints it by that name, and
// caseName names the test instance after it.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace kl::test
{

struct NamedCase
{
  // Implicit, so that a table row starts with the case's name without braces of its own.
  NamedCase(const char* caseName)
    : name(caseName)
  {
  }
  NamedCase(std::string caseName)
    : name(std::move(caseName))
  {
  }

  std::string name;
};

// Found through the base class's namespace; as the more constrained template it wins over gtest's
// own printer, which would print the case's bytes.
template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& namedCase, std::ostream* os)
{
  *os << namedCase.name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: the case's name, or the names of the cases that
// testing::Combine put together, joined by "_".
struct CaseNamer
{
  template <std::derived_from<NamedCase> Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const
  {
    return info.param.name;
  }

  template <std::derived_from<NamedCase> First, std::derived_from<NamedCase>... Rest>
  std::string operator()(const ::testing::TestParamInfo<std::tuple<First, Rest...>>& info) const
  {
    return std::apply([](const First& first, const Rest&... rest) { return (first.name + ... + ("_" + rest.name)); },
                      info.param);
  }
};

inline constexpr CaseNamer caseName{};

} // namespace kl::test
