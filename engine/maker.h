// Values the maker chose for the trigger replies, the menu and the alert.
#pragma once

namespace maker {
inline constexpr const char* kWebHost = "www.tarvolen.example";
inline constexpr const char* kPluginPage = "http://www.tarvolen.example/parleymatic/";
inline constexpr const char* kWebSite = "http://www.tarvolen.example/";
}  // namespace maker
