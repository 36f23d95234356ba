#pragma once

#include "host/session/FormatModule.h"
#include "platform/iplug/IHostedPlugin.h"

#include <filesystem>
#include <memory>

struct AEffect;

namespace kl::host
{

// One plug-in instance made through a format module's entry, released the way that format expects.
class PluginInstance
{
public:
  PluginInstance(Format format, const std::filesystem::path& modulePath);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  Format format() const { return mFormat; }
  iplug::IHostedPlugin& plugin() { return *mPlugin; }
  const iplug::IHostedPlugin& plugin() const { return *mPlugin; }

private:
  void createVst3();
  void createVst2();
  void createAax();

  Format mFormat;
  // Declared first so that it is closed last, after the instance is gone.
  FormatModule mModule;
  std::unique_ptr<iplug::IHostedPlugin> mOwnedPlugin;
  AEffect* mEffect = nullptr;
  iplug::IHostedPlugin* mPlugin = nullptr;
};

} // namespace kl::host
