// page_keys: the game's keys and the game controller's controls as JSON,
// for the page's line of keys and its help (site.mjs), from the tables the
// README and --help list (host/key_controls.h, host/controller.h):
//
//   node page_keys.js FILE
//
// writes {"keys": [{keys, mouse, does, brief}...], "controller": [{control,
// gives, brief}...]} to FILE. Built with emscripten for node, with the
// real file system (NODERAWFS), as a step of the page's build.
#include <cstdio>
#include <fstream>
#include <string>

#include "host/controller.h"
#include "host/key_controls.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string field(const char* name, const char* value) { return quoted(name) + ": " + quoted(value); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: page_keys FILE\n", stderr);
        return 2;
    }
    std::string json = "{\n  \"keys\": [\n";
    for (size_t i = 0; i < host::key_control_count; ++i) {
        const host::KeyControl& k = host::key_controls[i];
        json += "    {" + field("keys", k.keys) + ", " + field("mouse", k.mouse) + ", " + field("does", k.does) +
                ", " + field("brief", k.brief) + "}" + (i + 1 < host::key_control_count ? ",\n" : "\n");
    }
    json += "  ],\n  \"controller\": [\n";
    for (size_t i = 0; i < host::pad_control_count; ++i) {
        const host::PadControl& c = host::pad_controls[i];
        json += "    {" + field("control", c.control) + ", " + field("gives", c.gives) + ", " +
                field("brief", c.brief) + "}" + (i + 1 < host::pad_control_count ? ",\n" : "\n");
    }
    json += "  ]\n}\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << json;
    out.close();
    if (!out) {
        std::fprintf(stderr, "page_keys: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
