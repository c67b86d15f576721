// Running helper programs (rsvg-convert, sox) from the asset tools. Programs are
// started with an argument vector, never through a shell, so a file name is
// always one argument whatever characters it holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// A started child process; wait() reaps it.
class Child {
public:
    Child() = default;
    Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    // Starts argv[0] (looked up on PATH when it has no slash). False with the
    // reason in error when it cannot be started. With an output path, the
    // child's standard output and error go to that file.
    bool start(const std::vector<std::string>& argv, std::string& error, const std::string& output = {});
    // Waits for the child; returns its exit status, or -1 if it was killed or
    // never started (error says why).
    int wait(std::string& error);
    bool running() const { return pid_ > 0; }

private:
    int pid_ = -1;
};

// Starts argv and waits: the exit status, or -1 with error filled.
int run(const std::vector<std::string>& argv, std::string& error, const std::string& output = {});

// A fresh private folder under the system temp folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes bytes to path through a temporary file beside it and a rename, so that
// a reader (or an interrupted build) never sees half a file.
bool write_file_atomically(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace tools
