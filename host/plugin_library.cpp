/*
 * Loads a plug-in DLL and resolves its two exports, keeping the module and function pointers only
 * when every step succeeds.
 */
#include "host/plugin_library.h"

namespace host {

bool PluginLibrary::load(const std::string& path) {
    // Whatever library is already held is freed first, so a failed load leaves nothing loaded.
    unload();
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error_ = "LoadLibrary failed for " + path + ", error " + std::to_string(GetLastError());
        return false;
    }
    auto main = reinterpret_cast<PluginMainFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "plugin_main")));
    auto version = reinterpret_cast<PluginVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "plugin_version")));
    if (main == nullptr || version == nullptr) {
        error_ = path + " lacks plugin_main or plugin_version";
        // The module is freed at once, so a DLL that lacks an export is not kept loaded.
        FreeLibrary(module);
        return false;
    }
    module_ = module;
    main_ = main;
    version_ = version;
    error_.clear();
    return true;
}

void PluginLibrary::unload() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
    module_ = nullptr;
    main_ = nullptr;
    version_ = nullptr;
}

}  // namespace host
