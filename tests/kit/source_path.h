// Source files named by __FILE__ as absolute paths. A compiler may be given paths relative
// to the build folder (a compiler cache rewrites them so), and test binaries live one
// folder below the build folder, so a relative name is resolved from there.
#pragma once

#include <filesystem>

namespace kit {

inline std::filesystem::path SourcePath(const char* file) {
    std::filesystem::path p(file);
    if (p.is_absolute()) return p;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::absolute(p);
    return (exe.parent_path().parent_path() / p).lexically_normal();
}

} // namespace kit
