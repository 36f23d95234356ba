/*
 * Loads a format module and makes one plug-in through that format's entry, using only the first
 * class or effect the module describes. The constructor clears errno, hands the work to the create
 * method for the format, and turns an empty result into std::bad_alloc when errno says ENOMEM, or
 * into HostError otherwise. VST3 and AAX instances are owned by mOwnedPlugin. A VST2 instance
 * belongs to its AEffect and is released with effClose in the destructor. mPlugin points at
 * whichever one was made.
 */
#include "host/session/PluginInstance.h"

#include "host/common/HostError.h"
#include "host/session/FormatEntries.h"

#include <cerrno>
#include <new>

namespace kl::host
{

PluginInstance::PluginInstance(Format format, const std::filesystem::path& modulePath)
  : mFormat(format)
  , mModule(modulePath)
{
  // Cleared so that an ENOMEM left by earlier calls is not taken for the entry's.
  errno = 0;
  switch (format)
  {
  case Format::Vst3:
    createVst3();
    break;
  case Format::Vst2:
    createVst2();
    break;
  case Format::Aax:
    createAax();
    break;
  }
  // The entries tell memory that ran out as malloc does.
  if (!mPlugin && errno == ENOMEM)
    throw std::bad_alloc();
  if (!mPlugin)
    throw HostError("the " + std::string(formatName(format)) + " entry of " + modulePath.string() + " made no plug-in");
}

PluginInstance::~PluginInstance()
{
  // Only createVst2 sets mEffect; owned instances go with mOwnedPlugin as the members are
  // destroyed.
  if (mEffect)
    mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
}

void PluginInstance::createVst3()
{
  Steinberg::IPluginFactory& factory = vst3Factory(mModule);
  Steinberg::PClassInfo2 classInfo{};
  if (factory.countClasses() < 1 || factory.getClassInfo2(0, &classInfo) != Steinberg::kResultOk)
    throw HostError("the vst3 factory describes no class");
  Steinberg::Vst::IAudioProcessor* processor = nullptr;
  // A failed createInstance leaves mPlugin null, and the constructor then throws.
  if (factory.createInstance(classInfo.cid, &processor) == Steinberg::kResultOk)
    mOwnedPlugin.reset(processor);
  mPlugin = mOwnedPlugin.get();
}

void PluginInstance::createVst2()
{
  mEffect = vst2Main(mModule)(vst2HostCallback);
  // The magic number is checked before object is read; a null effect is left for the constructor's
  // null check.
  if (mEffect && mEffect->magic != kEffectMagic)
    throw HostError("the vst2 entry returned something that is not an effect");
  mPlugin = mEffect ? mEffect->object : nullptr;
}

void PluginInstance::createAax()
{
  const AaxCollection collection = aaxDescriptions(mModule);
  // Only the first effect's creator is used, and it must exist.
  if (collection.effects.empty() || !collection.effects.front().mCreate)
    throw HostError("the aax module describes no effect");
  mOwnedPlugin.reset(collection.effects.front().mCreate());
  mPlugin = mOwnedPlugin.get();
}

} // namespace kl::host
