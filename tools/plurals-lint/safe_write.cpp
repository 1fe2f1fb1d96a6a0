/*
 * Decides whether a catalog may be rewritten and replaces its contents. WriteRefusal does nothing
 * but look, and WriteCatalog does not ask it again, so a caller that cares about the refusals has
 * to call it first. Both follow symbolic links to the file itself and turn a failed system call
 * into text through errno.
 */
#include "safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace lint {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
  // write may take fewer bytes than asked, so `at` moves on by what was taken; a call interrupted
  // by a signal is tried again.
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string WriteRefusal(const std::string& path, bool force) {
  struct stat st;
  // A path that cannot be examined is refused even with force.
  if (stat(path.c_str(), &st) != 0) return Errno("cannot stat");
  if (force) return "";
  if (st.st_uid != geteuid())
    return "owned by another user (uid " + std::to_string(st.st_uid) + "): not rewritten without --force";
  if (!(st.st_mode & S_IWUSR)) return "not writable (mode " + [&] {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
      return std::string(mode);
    }() + "): not rewritten without --force";
  if (st.st_nlink > 1)
    return "has " + std::to_string(st.st_nlink) +
           " hard links: replacing it would part them; --force writes through the link";
  return "";
}

bool WriteCatalog(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  // The temporary file and the rename both use the resolved path: renaming over a symbolic link
  // would replace the link, and a rename cannot cross file systems.
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) {
    error = "cannot resolve: " + ec.message();
    return false;
  }
  struct stat st;
  if (stat(real.c_str(), &st) != 0) {
    error = Errno("cannot stat");
    return false;
  }
  std::string temp = real.string() + ".plurals-lint-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = Errno("cannot create a temporary file beside it");
    return false;
  }
  bool ok = fchmod(fd, st.st_mode & 07777) == 0;
  // Another user's file, rewritten with --force by one who may: still
  // theirs. (Not possible otherwise, and then no reason to fail.)
  if (ok && st.st_uid != geteuid() && fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) ok = false;
  ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
  // close stands on the left so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  if (ok && st.st_nlink > 1) {
    // Through the link: the new text is safe beside it, so a failure
    // here leaves it to be copied back by hand, which the error says.
    const int target = open(real.c_str(), O_WRONLY | O_CLOEXEC);
    // Truncated first, so that a shorter text leaves no old bytes at its end.
    const bool through = target >= 0 && ftruncate(target, 0) == 0 && WriteAll(target, bytes) && fsync(target) == 0;
    if (target >= 0) close(target);
    if (!through) {
      error = Errno("cannot write through the hard link") + " (the new text is in " + temp + ")";
      return false;
    }
    unlink(temp.c_str());
    return true;
  }
  ok = ok && std::rename(temp.c_str(), real.c_str()) == 0;
  if (!ok) {
    error = Errno("cannot write");
    unlink(temp.c_str());
  }
  return ok;
}

}  // namespace lint
