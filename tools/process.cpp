/*
 * Runs helper programs through posix_spawnp and gives the asset tools temporary folders and
 * whole-file writes. A Child owns at most one process id: start() stores it, wait() reaps the
 * process and resets it to -1, and the destructor and move assignment go through wait() too.
 * Failures come back as a return value, with the reason in the error string where there is one.
 */
#include "process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace tools {

// Blocks until the process held so far has ended, because overwriting pid_ would lose the only
// means of reaping it.
Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        std::string ignored;
        wait(ignored);
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

Child::~Child() {
    std::string ignored;
    wait(ignored);
}

bool Child::start(const std::vector<std::string>& argv, std::string& error, const std::string& output) {
    if (argv.empty()) {
        error = "no program to run";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv's strings, so argv must stay unchanged until the spawn call
    // returns.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Must follow the open: descriptor 2 copies descriptor 1, so both streams share one file
        // offset and do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the text comes from rc, not errno.
    if (rc != 0) {
        error = "cannot run " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    return true;
}

int Child::wait(std::string& error) {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    // Cleared even if waitpid failed, so a later wait() or the destructor returns at once and
    // never waits on a reused id.
    pid_ = -1;
    if (r < 0) {
        error = std::string("waitpid: ") + std::strerror(errno);
        return -1;
    }
    // Exit status 3 returns 3; death by signal 9 returns -1 with "killed by signal 9".
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    error = "killed by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return -1;
}

int run(const std::vector<std::string>& argv, std::string& error, const std::string& output) {
    Child child;
    if (!child.start(argv, error, output)) return -1;
    return child.wait(error);
}

TempDir::TempDir(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place; on failure path_ stays empty, which ok() reports.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool write_file_atomically(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    std::filesystem::path tmp = path;
    // Process 812 writes menu.json as menu.json.part812: the same folder keeps the rename within
    // one file system, and the id keeps concurrent processes apart.
    tmp += ".part" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + tmp.string();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // Built before the cleanup, which overwrites ec.
        error = "cannot write " + path.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace tools
