/*
 * Starts a program in a controlled environment, waits for it under a time limit and gathers its
 * output, exit state and times. A sandbox supplies the folders and the environment list that such
 * a run receives, and the short root folders it can be built on are removed at process exit.
 * Output goes through a temporary file instead of a pipe, so a child that writes a lot cannot
 * block while the parent is only polling for its end.
 */
#include "tests/kit/child/child_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <cstdlib>
#include <unistd.h>

namespace childkit {

namespace fs = std::filesystem;

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                  double timeoutSeconds, const fs::path& workDir) {
    ChildRun run;
    char outTemplate[] = "/tmp/korbo-child-XXXXXX";
    const int outFd = mkstemp(outTemplate);
    if (outFd < 0) return run;
    // The name goes at once, but the open descriptor keeps the file alive, so nothing is left in
    // /tmp however the run ends.
    unlink(outTemplate);

    // All strings are finished before pointers into them are taken, since a growing vector could
    // move them. Building both arrays before the fork also leaves the child only system calls to
    // make before execve.
    std::vector<std::string> envText;
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(outFd);
        return run;
    }
    if (pid == 0) {
        // A process group of its own, so that a kill at the time limit takes its children too.
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        dup2(outFd, 1);
        dup2(outFd, 2);
        // _exit skips the exit handlers and stream buffers copied from the parent. The caller sees
        // 126 for a failed folder change and 127 for a failed execve as ordinary exit codes, with
        // started still true.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    run.started = true;
    int status = 0;
    rusage usage{};
    for (;;) {
        // Polls without blocking so that the time limit can be checked about every 5 ms; wait4
        // also delivers the child's resource usage.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > timeoutSeconds) {
            run.timedOut = true;
            // The negative pid addresses the whole group. The second kill covers a child that has
            // not reached setpgid yet, when that group does not exist. The blocking wait then
            // reaps it, so no zombie remains.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    // A run stopped at the limit never counts as exited; its signal is normally SIGKILL.
    if (!run.timedOut && WIFEXITED(status)) {
        run.exited = true;
        run.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    // Parent and child share one file offset, which stands at the end of the output after the run,
    // so reading has to start with a rewind.
    lseek(outFd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(outFd, buf, sizeof buf)) > 0) run.out.append(buf, static_cast<size_t>(n));
    close(outFd);
    return run;
}

KorboSandbox::KorboSandbox(const fs::path& r)
    : root(r), driveC(r / "c"), config(r / "config"), print(r / "print"), home(r / "home"), runtime(r / "runtime") {
    for (const fs::path& p : {driveC, config / "korbo", print, home, runtime}) fs::create_directories(p);
    // A runtime folder is expected to be accessible to its owner alone, so the permissions are
    // replaced instead of added to.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
}

EnvList KorboSandbox::Env(const EnvList& extra) const {
    EnvList env{{"PATH", "/usr/bin:/bin"},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"KORBO_DRIVE_C", driveC.string()},
                {"XDG_CONFIG_HOME", config.string()},
                {"KORBO_PRINT_DIR", print.string()},
                {"HOME", home.string()},
                {"XDG_RUNTIME_DIR", runtime.string()},
                {"CUPS_SERVER", (root / "no-cups.sock").string()}};
    // Sanitizer settings of the test run hold for the child too.
    for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.emplace_back(keep, v);
    // An extra entry replaces a default of the same name, and the last of several duplicates wins,
    // so each name occurs once in the result.
    for (const auto& [k, v] : extra) {
        auto it = std::find_if(env.begin(), env.end(), [&](const auto& e) { return e.first == k; });
        if (it != env.end()) it->second = v;
        else env.emplace_back(k, v);
    }
    return env;
}

std::vector<fs::path> KorboSandbox::PrintFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(print)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::filesystem::path ShortSandboxRoot() {
    static int next = 0;
    // The static initialiser registers the cleanup on the first call only. The dash ending the
    // prefix matters: process 12 removes kp12-1 but leaves kp123-1 alone.
    static const bool cleaned = [] {
        std::atexit([] {
            std::error_code ec;
            const std::string prefix = "kp" + std::to_string(getpid()) + "-";
            for (const auto& e : std::filesystem::directory_iterator("/tmp", ec))
                if (e.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove_all(e.path(), ec);
        });
        return true;
    }();
    (void)cleaned;
    std::filesystem::path p = std::filesystem::path("/tmp") / ("kp" + std::to_string(getpid()) + "-" + std::to_string(++next));
    std::error_code ec;
    // An earlier process with the same pid may have left this folder behind; its contents must not
    // leak into a fresh run.
    std::filesystem::remove_all(p, ec);
    std::filesystem::create_directories(p);
    return p;
}

std::string KorboBinary() { return KORBO_BINARY; }
std::string ClipReaderBinary() { return KORBO_CLIP_READER; }

// The result is empty when the shell cannot be started, and the command's exit status is dropped.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

} // namespace childkit
