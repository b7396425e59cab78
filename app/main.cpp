// Korbo's entry. The windows and charts are not wired up yet: the program reads its
// switches and the file named on the command line, says what it was asked to do, and exits.
#include "platform/base.h"

#include <cstdio>
#include <string>

namespace {

struct Switches {
    bool diagBoxes = false;
    bool embedding = false;
    bool no3d = false;
    bool print = false;
    bool noOle = false;
    bool noNew = false;
};

// Blanks out the first occurrence of `word` (any case) and says whether there was one.
bool takeSwitch(std::string& line, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    for (size_t i = 0; i + n <= line.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < n && same; ++k)
            same = AnsiLower(static_cast<unsigned char>(line[i + k])) ==
                   AnsiLower(static_cast<unsigned char>(word[k]));
        if (same) {
            line.replace(i, n, n, ' ');
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    Switches sw;
    if (line.size() >= 6) {
        std::string head = line.substr(0, 6);
        if (lstrcmpi(head.c_str(), "/kwilt") == 0) {
            sw.diagBoxes = true;
            line.replace(0, 6, 6, ' ');
        }
    }
    sw.embedding = takeSwitch(line, "/embedding") || takeSwitch(line, "-embedding");
    sw.no3d = takeSwitch(line, "/no3d");
    sw.print = takeSwitch(line, "/print");
    sw.noOle = takeSwitch(line, "/noole");
    sw.noNew = takeSwitch(line, "/nonew");

    std::string words[3];
    int count = 0;
    for (size_t i = 0; i < line.size() && count < 3;) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words[count++] = line.substr(start, i - start);
    }

    std::printf("Korbo 4.0\n");
    if (count > 0) std::printf("file: %s\n", words[0].c_str());
    for (int i = 1; i < count; ++i) std::printf("option: %s\n", words[i].c_str());
    if (sw.print) std::printf("switch: /print\n");
    if (sw.noNew) std::printf("switch: /nonew\n");
    if (sw.noOle) std::printf("switch: /noole\n");
    if (sw.no3d) std::printf("switch: /no3d\n");
    if (sw.embedding) std::printf("switch: /embedding\n");
    std::printf("The chart windows are not available in this build yet.\n");
    return 0;
}
