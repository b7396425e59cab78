#include "platform/res.h"

#include <cstring>
#include <map>
#include <string_view>

extern const std::string_view korbo_resource_strings_txt;

namespace {

// Reads the quoted text that starts at p (just after the opening quote).
std::string unquote(std::string_view line, size_t p) {
    std::string out;
    for (; p < line.size() && line[p] != '"'; ++p) {
        char c = line[p];
        if (c == '\\' && p + 1 < line.size()) {
            char e = line[++p];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            default: out += e; break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

const std::map<UINT, std::string>& table() {
    static const std::map<UINT, std::string> strings = [] {
        std::map<UINT, std::string> m;
        std::string_view data = korbo_resource_strings_txt;
        while (!data.empty()) {
            size_t end = data.find('\n');
            std::string_view line = data.substr(0, end);
            data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
            if (line.empty() || line[0] == '#') continue;
            UINT id = 0;
            size_t p = 0;
            while (p < line.size() && line[p] >= '0' && line[p] <= '9') id = id * 10 + (line[p++] - '0');
            size_t q = line.find('"', p);
            if (p == 0 || q == std::string_view::npos) continue;
            m[id] = unquote(line, q + 1);
        }
        return m;
    }();
    return strings;
}

} // namespace

std::optional<std::string> ResString(UINT id) {
    auto it = table().find(id);
    if (it == table().end()) return std::nullopt;
    return it->second;
}

int LoadString(HINSTANCE, UINT id, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = '\0';
    auto s = ResString(id);
    if (!s) return 0;
    int n = static_cast<int>(s->size());
    if (n > size - 1) n = size - 1;
    std::memcpy(buf, s->data(), n);
    buf[n] = '\0';
    return n;
}
