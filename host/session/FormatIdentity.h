#pragma once

#include "host/session/FormatModule.h"
#include "platform/iplug/IHostedPlugin.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kl::host
{

// The identity values a host reads from a module's entry, keyed as the format names them.
nlohmann::ordered_json readIdentity(Format format, const FormatModule& module);

// What an instance reports once made: its configuration record and processing figures.
nlohmann::ordered_json readInstanceIdentity(const iplug::IHostedPlugin& plugin);

// "KsTr" from 0x4B735472; bytes that are not printable come out as hex.
std::string fourCharCode(uint32_t code);

} // namespace kl::host
