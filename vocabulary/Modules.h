#pragma once

#include <cstdint>
#include <iterator>

// The modules of the chain; the module order holds one per slot.
enum EModule : int32_t
{
  kModuleEqualizer = 0,
  kModuleCompressor = 1,
  kModuleClipper = 2,
  kModuleLimiter = 3,
};

constexpr int kNumModules = 4;

// The editor group that holds each module's page; showing, hiding and disabling a page go by it.
inline constexpr const char* kPageGroupEqualizer = "eq";
inline constexpr const char* kPageGroupCompressor = "compressor";
inline constexpr const char* kPageGroupClipper = "clipper";
inline constexpr const char* kPageGroupLimiter = "limiter";

// Page group of each module, indexed by module id.
inline constexpr const char* kModulePageGroups[] = {kPageGroupEqualizer, kPageGroupCompressor, kPageGroupClipper,
                                                    kPageGroupLimiter};

static_assert(std::size(kModulePageGroups) == kNumModules);
