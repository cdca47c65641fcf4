// The part of host::run that every host shares: the game's main routine on
// a machine under a host, and how its end becomes the exit code.
#pragma once

#include <exception>
#include <iostream>
#include <string>

#include "host/host_error.h"
#include "host/run.h"
#include "pc/machine.h"

namespace host {

// The virtual drive's lines about the host files, as the program's own.
inline void reporting_to_terminal(pc::Machine& m, const char* program) {
    std::string name = program;
    m.dos().set_reporter([name](const std::string& line) { std::cerr << name << ": " << line << std::endl; });
}

// Runs `main` on `m` under `h` (a HeadlessHost, an SdlHost, a WebHost:
// anything with start and finish) and returns the exit code.
template <class H>
int run_on(pc::Machine& m, H& h, GameMain main, const char* program) {
    int code = 0;
    try {
        m.set_host(&h);
        h.start(m);
        main();
    } catch (const pc::ProgramExit& e) {
        code = e.code;
    } catch (const HostError& e) {
        std::cerr << program << ": " << e.message << "\n";
        code = e.code;
    } catch (const std::exception& e) {
        // A fault of the program (a jump to unknown code, hlt with
        // interrupts off): say what, rather than abort.
        std::cerr << program << ": the virtual PC stopped: " << e.what() << "\n";
        code = 1;
    }
    try {
        h.finish(m);
    } catch (const HostError& e) {
        std::cerr << program << ": " << e.message << "\n";
        if (code == 0) code = e.code;
    }
    m.set_host(nullptr);
    return code;
}

}  // namespace host
