#pragma once

#include "host/FormatModule.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kl::host
{

// The identity values a host reads from a module's entry, keyed as the format names them.
nlohmann::ordered_json readIdentity(Format format, const FormatModule& module);

// "KsTr" from 0x4B735472; bytes that are not printable come out as hex.
std::string fourCharCode(uint32_t code);

} // namespace kl::host
