// For the tests that run a real window: programs started with their own
// environment, and a virtual X display (Xvfb) for them. No SDL here.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace host::testing {

// The program `name` on the PATH; empty when there is none.
inline std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path p = std::filesystem::path(dirs.substr(at, end - at)) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
        at = end + 1;
    }
    return "";
}

// Starts `argv` with `env` added to the environment ("NAME" alone unsets
// NAME), stdout and stderr to `output` (and file descriptor `keep` left
// open, when not -1), in the folder `folder` when one is given.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& output, int keep = -1, const std::string& folder = "") {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) {
        size_t eq = e.find('=');
        if (eq == std::string::npos) unsetenv(e.c_str());
        else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep) close(fd);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Waits up to `limit` for `pid` to end; its exit code, or -1 (it is
// killed when it outlasts the limit).
inline int wait_for(pid_t pid, std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// An Xvfb of its own for the life of the object; display() is empty when
// it could not be started.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& log) {
        std::string xvfb = find_program("Xvfb");
        if (xvfb.empty()) return;
        // Xvfb picks a free display itself and writes its number to the pipe.
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp"},
                     {}, log, fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        using namespace std::chrono_literals;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            wait_for(pid_, 5000ms);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace host::testing
