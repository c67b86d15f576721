// The readers of asset files take a path: each input is written to a file of
// the harness's own (one per process) and read from there.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline std::string input_file(const std::uint8_t* data, std::size_t size, const char* suffix) {
    struct File {  // removed when the process ends
        std::string path;
        ~File() { std::remove(path.c_str()); }
    };
    static const File file{
        (std::filesystem::temp_directory_path() / ("garage-fuzz-" + std::to_string(::getpid()) + suffix))
            .string()};
    const std::string& path = file.path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace fuzz
