// SPDX-License-Identifier: MIT
#include "host/files/atomic_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvia::host {
namespace {

// Together with Suffix this frames every temporary name: saveTemporaryName builds names from these
// constants and saveTemporaryWriter parses them back, so all three must change together. For
// target "doc.quorvia", pid 4321 and random 0x1f the name is
// ".doc.quorvia.quorvia-save-4321-000000000000001f.tmp".
constexpr std::string_view Marker = ".quorvia-save-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t RandomDigits = 16;

// Only lower case counts, matching the %016llx that saveTemporaryName writes, so a name with
// upper-case hex digits is not taken as a temporary.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    // A negative value is accepted and means no descriptor, so the destructor closes nothing.
    // Copies are deleted so that each descriptor is closed exactly once.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Signal 0 only checks that the pid exists. A pid that now belongs to an unrelated process counts
// as alive, so its file is kept rather than removed.
bool processIsAlive(pid_t pid) {
    // EPERM: it exists, it merely belongs to someone else.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// There is one generator per thread, seeded once, so worker threads that save at the same time
// never share generator state.
std::uint64_t randomNumber() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator();
}

// For example, "a.txt" gives ".", "/a" gives "/" and "/x/y" gives "/x".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link finally names; `path` itself otherwise.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// write may store fewer bytes than asked for. The loop carries on from where it stopped and
// retries a call that a signal interrupted.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t step = ::write(fd, bytes.data(), bytes.size());
        if (step < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(step));
    }
    return true;
}

} // namespace

std::string saveTemporaryName(std::string_view targetName, pid_t writer, std::uint64_t random) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "%d-%016llx", static_cast<int>(writer),
                  static_cast<unsigned long long>(random));
    return "." + std::string(targetName) + std::string(Marker) + tail + std::string(Suffix);
}

std::optional<pid_t> saveTemporaryWriter(std::string_view fileName) {
    if (!fileName.starts_with('.') || !fileName.ends_with(Suffix))
        return std::nullopt;
    fileName.remove_suffix(Suffix.size());
    const auto marker = fileName.rfind(Marker);
    // A target name of at least one character sits between the dot and the marker.
    if (marker == std::string_view::npos || marker < 2)
        return std::nullopt;
    const std::string_view tail = fileName.substr(marker + Marker.size());
    const auto dash = tail.find('-');
    // The random part after the first dash must be exactly 16 characters: "4321-000000000000001f"
    // passes and "4321-1f" does not.
    if (dash == std::string_view::npos || tail.size() - dash - 1 != RandomDigits)
        return std::nullopt;
    for (char c : tail.substr(dash + 1)) {
        if (!isHexDigit(c))
            return std::nullopt;
    }
    int pid = 0;
    // from_chars must use every character before the dash, so "43x1" or an empty pid is refused.
    // Zero and negative pids are refused too.
    const auto [end, error] = std::from_chars(tail.data(), tail.data() + dash, pid);
    if (error != std::errc() || end != tail.data() + dash || pid <= 0)
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

void removeAbandonedSaveTemporaries(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const auto writer = saveTemporaryWriter(entry->d_name);
        if (!writer || processIsAlive(*writer))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        // O_NOFOLLOW stops a symbolic link with such a name from being opened, and the S_ISREG
        // check below skips anything that is not a regular file.
        const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file)
            continue;
        struct stat info {};
        // A writer holds its lock from the moment its file exists until it is renamed away.
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        ::unlink(path.c_str());
    }
    ::closedir(directory);
}

std::expected<void, int> replaceFile(const std::string& path, std::string_view bytes) {
    // Resolving the link first makes the rename replace the file the link points at rather than
    // the link itself. The temporary goes in that file's folder so that the rename stays within
    // one file system.
    const std::string target = resolvedTarget(path);
    const std::string folder = folderOf(target);
    removeAbandonedSaveTemporaries(folder);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;

    std::string temporary;
    int fd = -1;
    // A name collision (EEXIST) retries with a fresh random number, up to 8 times, while any other
    // open error ends the save at once. O_EXCL means an existing file is never reused.
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temporary = folder + "/" + saveTemporaryName(nameOf(target), ::getpid(), randomNumber());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return std::unexpected(errno);
    }
    if (fd < 0)
        return std::unexpected(EEXIST);
    const Descriptor file(fd);
    // Held until the rename: a concurrent cleanup must not take this file for abandoned.
    ::flock(fd, LOCK_EX);

    const auto fail = [&temporary] {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    };
    // Only the permission bits are copied. A new file keeps mode 0666 less the process umask.
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail();
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail();
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail();
    // Without this the rename may still be lost on a power cut, bringing back the old file.
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory)
        ::fsync(directory.get());
    return {};
}

} // namespace quorvia::host
