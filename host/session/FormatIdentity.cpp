/*
 * Builds JSON descriptions of a plug-in, either from its format module's entry point or from a
 * made instance. readIdentity picks the reader for the format. Each reader calls the entry through
 * FormatEntries and copies its fields into an ordered_json, so keys keep the order written here.
 * Four-character codes come out as text through fourCharCode when printable, and as a hex word
 * otherwise.
 */
#include "host/session/FormatIdentity.h"

#include "host/common/HostError.h"
#include "host/session/FormatEntries.h"
#include "platform/iplug/Config.h"

#include <cctype>
#include <cstdio>

namespace kl::host
{

namespace
{

using nlohmann::ordered_json;

// Two uppercase hex digits per byte, in order, so a 16-byte class id gives 32 characters. digits
// holds the two digits and the terminator.
std::string hexBytes(const char* bytes, int count)
{
  std::string hex;
  for (int i = 0; i < count; ++i)
  {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
    hex += digits;
  }
  return hex;
}

std::string hexWord(uint32_t word)
{
  // Room for "0x", eight digits and the terminator: 258 gives "0x00000102".
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", word);
  return text;
}

ordered_json vst3Identity(const FormatModule& module)
{
  Steinberg::IPluginFactory& factory = vst3Factory(module);
  Steinberg::PFactoryInfo factoryInfo{};
  // Without factory information nothing is described; no class is read.
  if (factory.getFactoryInfo(&factoryInfo) != Steinberg::kResultOk)
    throw HostError("the vst3 factory gives no factory information");

  ordered_json classes = ordered_json::array();
  // A class whose information cannot be read throws, so the result never holds a partial class
  // list.
  for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
  {
    Steinberg::PClassInfo2 info{};
    if (factory.getClassInfo2(i, &info) != Steinberg::kResultOk)
      throw HostError("the vst3 factory gives no information on class " + std::to_string(i));
    classes.push_back({
      {"cid", hexBytes(info.cid, sizeof info.cid)},
      {"cardinality", info.cardinality},
      {"category", info.category},
      {"name", info.name},
      {"classFlags", info.classFlags},
      {"subCategories", info.subCategories},
      {"vendor", info.vendor},
      {"version", info.version},
      {"sdkVersion", info.sdkVersion},
    });
  }

  return {
    {"format", "vst3"},
    {"entry", "GetPluginFactory"},
    {"factory", {{"vendor", factoryInfo.vendor}, {"url", factoryInfo.url}, {"email", factoryInfo.email}, {"flags", factoryInfo.flags}}},
    {"classes", classes},
  };
}

const char* stemName(AAX_EStemFormat stem)
{
  // Any stem format other than mono or stereo, including values outside these cases, comes out as
  // "none".
  switch (stem)
  {
  case AAX_eStemFormat_Mono:
    return "mono";
  case AAX_eStemFormat_Stereo:
    return "stereo";
  case AAX_eStemFormat_None:
    break;
  }
  return "none";
}

ordered_json aaxAlgorithm(const AAX_AlgorithmDescription& algorithm)
{
  return {
    {"plugInTypeId", fourCharCode(algorithm.mPlugInTypeID)},
    {"audioSuiteTypeId", fourCharCode(algorithm.mAudioSuiteTypeID)},
    {"manufacturerId", fourCharCode(algorithm.mManufacturerID)},
    {"productId", fourCharCode(algorithm.mProductID)},
    {"inputStemFormat", stemName(algorithm.mInputStemFormat)},
    {"outputStemFormat", stemName(algorithm.mOutputStemFormat)},
    {"bypassSupported", algorithm.mCanBypass},
    {"usesTransport", algorithm.mUsesTransport},
    {"midiInput", algorithm.mMIDIInput},
    {"midiOutput", algorithm.mMIDIOutput},
    {"midiGlobal", algorithm.mMIDIGlobal},
  };
}

ordered_json aaxIdentity(const FormatModule& module)
{
  const AaxCollection collection = aaxDescriptions(module);
  ordered_json effects = ordered_json::array();
  for (const AAX_EffectDescription& effect : collection.effects)
  {
    ordered_json algorithms = ordered_json::array();
    // Bounded by both the reported count and the array's capacity, so a count that claims too many
    // algorithms never reads past the array.
    for (int i = 0; i < effect.mNumAlgorithms && i < AAX_EffectDescription::kMaxAlgorithms; ++i)
      algorithms.push_back(aaxAlgorithm(effect.mAlgorithms[i]));
    effects.push_back({
      {"effectId", effect.mEffectID},
      {"name", effect.mEffectName},
      {"category", static_cast<uint32_t>(effect.mCategory)},
      {"algorithms", algorithms},
    });
  }

  return {
    {"format", "aax"},
    {"entry", "GetEffectDescriptions"},
    {"manufacturerName", collection.manufacturerName},
    {"packageNames", collection.packageNames},
    {"packageVersion", hexWord(collection.packageVersion)},
    {"effects", effects},
  };
}

ordered_json vst2Identity(const FormatModule& module)
{
  // The main function is called with the do-nothing host callback; a null effect throws before any
  // field is read.
  AEffect* effect = vst2Main(module)(vst2HostCallback);
  if (!effect)
    throw HostError("the vst2 entry made no effect");
  ordered_json identity = {
    {"format", "vst2"},
    {"entry", "VSTPluginMain"},
    {"magic", fourCharCode(static_cast<uint32_t>(effect->magic))},
    {"uniqueId", fourCharCode(static_cast<uint32_t>(effect->uniqueID))},
    {"version", hexWord(static_cast<uint32_t>(effect->version))},
    {"numPrograms", effect->numPrograms},
    {"numParams", effect->numParams},
    {"numInputs", effect->numInputs},
    {"numOutputs", effect->numOutputs},
  };
  // Every field is copied into identity first, because the effect is closed here and not touched
  // again.
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  return identity;
}

} // namespace

std::string fourCharCode(uint32_t code)
{
  std::string text;
  // Reads from the high byte to the low one, so the first character is the top byte. The first
  // unprintable byte abandons the text, and the whole code is returned in hex: 1 gives
  // "0x00000001".
  for (int shift = 24; shift >= 0; shift -= 8)
  {
    const auto c = static_cast<unsigned char>((code >> shift) & 0xFF);
    if (!std::isprint(c))
      return hexWord(code);
    text += static_cast<char>(c);
  }
  return text;
}

ordered_json readInstanceIdentity(const iplug::IHostedPlugin& plugin)
{
  const iplug::Config& config = plugin.HostGetConfig();
  // Everything comes from the instance's configuration, except the parameter count, which the
  // plug-in reports itself.
  return {
    {"pluginName", config.pluginName},
    {"productName", config.productName},
    {"mfrName", config.mfrName},
    {"vendorVersion", hexWord(static_cast<uint32_t>(config.vendorVersion))},
    {"uniqueId", fourCharCode(static_cast<uint32_t>(config.uniqueID))},
    {"mfrId", fourCharCode(static_cast<uint32_t>(config.mfrID))},
    {"channelIO", config.channelIOStr},
    {"numParams", plugin.HostNumParams()},
    {"numPresets", config.nPresets},
    {"midiIn", config.plugDoesMidiIn},
    {"midiOut", config.plugDoesMidiOut},
    {"stateChunks", config.plugDoesChunks},
    {"editor", {{"width", config.plugWidth}, {"height", config.plugHeight}, {"hostResize", config.plugHostResize}}},
  };
}

ordered_json readIdentity(Format format, const FormatModule& module)
{
  switch (format)
  {
  case Format::Vst3:
    return vst3Identity(module);
  case Format::Vst2:
    return vst2Identity(module);
  case Format::Aax:
    return aaxIdentity(module);
  }
  // Reached only with a Format value outside the three cases, which gives a null JSON value.
  return {};
}

} // namespace kl::host
