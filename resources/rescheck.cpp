// The build's check of the resource files: reads each one as the program will and stops
// the build at the first malformed line, naming file and line. On success it writes the
// stamp file named first.
#include "platform/res_parse.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korbo_rescheck stamp file...\n");
        return 2;
    }
    res::ResourceSet all;
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: error: cannot read the file\n", path.c_str());
            return 1;
        }
        std::stringstream buf;
        buf << in.rdbuf();
        std::string text = buf.str();
        res::ParseError err;
        bool strings = path.size() >= 11 && path.compare(path.size() - 11, 11, "strings.txt") == 0;
        bool ok = strings ? res::CheckStringTable(text, path, err) : res::ParseResources(text, path, all, err);
        if (!ok) {
            std::fprintf(stderr, "%s:%d: error: %s\n", err.file.c_str(), err.line, err.message.c_str());
            return 1;
        }
    }
    // Names are unique across files too.
    auto twice = [](const auto& list, const char* kind) {
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                if (res::SameName(list[i].name, list[j].name)) {
                    std::fprintf(stderr, "error: two %s named %s\n", kind, list[i].name.c_str());
                    return true;
                }
        return false;
    };
    if (twice(all.menus, "menus") || twice(all.accelerators, "accelerator tables") ||
        twice(all.dialogs, "dialogs") || twice(all.images, "images"))
        return 1;
    std::ofstream stamp(argv[1]);
    stamp << "checked\n";
    return stamp ? 0 : 1;
}
