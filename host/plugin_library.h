// One plug-in DLL loaded into this process: LoadLibrary, the two exports, and
// FreeLibrary. Unloading the library destroys its static objects, so loading it
// again gives a plug-in in its initial state.
#pragma once

#include <windows.h>

#include <string>

#include "host/interface_layout.h"

namespace host {

class PluginLibrary {
  public:
    PluginLibrary() = default;
    ~PluginLibrary() { unload(); }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Loads the DLL at path (a Windows path) and finds plugin_main and
    // plugin_version. False, with error() telling why and nothing loaded, when
    // the file cannot be loaded or an export is missing.
    bool load(const std::string& path);
    // FreeLibrary; nothing when no library is loaded.
    void unload();

    bool loaded() const { return module_ != nullptr; }
    HMODULE module() const { return module_; }
    PluginMainFn pluginMain() const { return main_; }
    PluginVersionFn pluginVersion() const { return version_; }
    const std::string& error() const { return error_; }

  private:
    HMODULE module_ = nullptr;
    PluginMainFn main_ = nullptr;
    PluginVersionFn version_ = nullptr;
    std::string error_;
};

}  // namespace host
