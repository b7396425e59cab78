// Running the built korbo as a user runs it: a child process under its real (Qt) host,
// offscreen, with folders of its own, no printer system and a time limit after which it
// is killed. Used by the process tests and the process-level benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace childkit {

using EnvList = std::vector<std::pair<std::string, std::string>>;

struct ChildRun {
    bool started = false;
    bool timedOut = false;  // killed at the time limit
    bool exited = false;    // ended by itself with an exit code
    int code = -1;          // the exit code when exited
    int signal = 0;         // the signal that ended it otherwise
    double wallSeconds = 0;
    double cpuSeconds = 0;  // user and system time of the child
    std::string out;        // what it wrote to standard output and standard error
};

// Runs `program` with `args` and exactly the environment `env` (nothing inherited), in
// `workDir` when given; waits at most `timeoutSeconds`.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                  double timeoutSeconds, const std::filesystem::path& workDir = {});

// The folders of korbo's runs under one root: drive C:, the settings folder, the print
// folder and the home folder, made when missing.
struct KorboSandbox {
    explicit KorboSandbox(const std::filesystem::path& root);
    std::filesystem::path root, driveC, config, print, home, runtime;
    // The environment of a run: offscreen Qt, these folders, and CUPS at a socket that
    // does not exist (so the built-in PDF printer is the default), plus `extra`.
    EnvList Env(const EnvList& extra = {}) const;
    // The files in the print folder, sorted by name.
    std::vector<std::filesystem::path> PrintFiles() const;
};

// A fresh folder for one run on a short path, /tmp/kp<pid>-<n>: a chart's window shows its
// path as its title only while the path is short. The folders made are removed when the
// process ends.
std::filesystem::path ShortSandboxRoot();

// The built korbo program.
std::string KorboBinary();
// The second program of the clipboard tests (tests/clip_reader).
std::string ClipReaderBinary();

// What a command prints (standard output), run through the shell.
std::string CommandOutput(const std::string& command);

} // namespace childkit
