#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace trivola {

namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// Where a file written at `path` ends up: the path itself, or the file the
// chain of symbolic links starting there names.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
  std::string problem;    // non-empty: refused
  bool followed = false;  // `path` came from following a link
};

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

Target resolve(const std::string& path) {
  Target t;
  t.path = path;
  for (int links = 0;; ++links) {
    if (lstat(t.path.c_str(), &t.st) != 0) {
      if (errno != ENOENT) t.problem = std::strerror(errno);
      return t;
    }
    if (!S_ISLNK(t.st.st_mode)) break;
    if (links == kMaxLinks) {
      t.problem = std::strerror(ELOOP);
      return t;
    }
    std::vector<char> buf(static_cast<std::size_t>(t.st.st_size > 0 ? t.st.st_size : 255) + 2);
    const ssize_t n = readlink(t.path.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) {
      t.problem = std::strerror(n < 0 ? errno : ENAMETOOLONG);
      return t;
    }
    const std::string link(buf.data(), static_cast<std::size_t>(n));
    // A relative link is read from the folder the link is in.
    if (link.empty() || link[0] == '/' || t.path.find('/') == std::string::npos)
      t.path = link;
    else
      t.path = t.path.substr(0, t.path.find_last_of('/') + 1) + link;
    t.followed = true;
  }
  t.exists = true;
  if (!S_ISREG(t.st.st_mode)) {
    const std::string kind = kind_of(t.st.st_mode);
    t.problem = t.followed ? "leads to " + t.path + ", which is " + kind : "is " + kind;
  } else if (access(t.path.c_str(), W_OK) != 0) {
    // A read-only file is kept as its owner made it.
    t.problem = t.followed ? "leads to " + t.path + ", which is read-only" : "is read-only";
  }
  return t;
}

// A new, empty file in `folder` under a name no one could have foreseen,
// created with `mode` (less what the umask takes); nothing that is already
// there, a link least of all, is opened instead.
int create_temporary(const std::string& folder, mode_t mode, std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A short name of its own, so that a name as long as the file system
    // allows for the picture is still one for the temporary file.
    std::string stem = ".trivola4-";
    for (int i = 0; i < 12; ++i) stem += kLetters[random() % (sizeof kLetters - 1)];
    name = (folder == "/" ? "/" : folder + "/") + stem + ".part";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string replace_problem(const std::string& path) {
  const Target t = resolve(path);
  if (!t.problem.empty()) return t.problem;
  const std::string folder = folder_of(t.path);
  struct stat st {};
  const std::string shown = t.followed ? "folder " + folder + " (of " + t.path + ")" : "folder " + folder;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return shown + " does not exist";
  if (access(folder.c_str(), W_OK) != 0) return shown + " is not writable";
  return "";
}

WriteOutcome replace_file(const std::string& path, const std::function<bool(std::FILE*, std::string& error)>& write,
                          std::string& error) {
  const Target t = resolve(path);
  if (!t.problem.empty()) {
    error = t.problem;
    return WriteOutcome::refused;
  }
  const mode_t mode = t.exists ? t.st.st_mode & 0777 : 0666;
  std::string temp;
  const int fd = create_temporary(folder_of(t.path), mode, temp);
  if (fd < 0) {
    error = std::strerror(errno);
    return WriteOutcome::failed;
  }
  auto fail = [&](std::string reason) {
    error = std::move(reason);
    unlink(temp.c_str());
    return WriteOutcome::failed;
  };
  if (t.exists) {
    // The old file's owner and group where this user may give them (root
    // may), else at least the group; failing that it is this user's, as a
    // new file would be.
    if ((t.st.st_uid != geteuid() || t.st.st_gid != getegid()) && fchown(fd, t.st.st_uid, t.st.st_gid) != 0) {
      const int group_kept = fchown(fd, static_cast<uid_t>(-1), t.st.st_gid);
      (void)group_kept;
    }
    // Then its exact mode, which the umask may have narrowed.
    if (fchmod(fd, mode) != 0) {
      const int saved = errno;
      close(fd);
      return fail(std::strerror(saved));
    }
  }
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int saved = errno;
    close(fd);
    return fail(std::strerror(saved));
  }
  std::string reason;
  bool ok = write(file, reason);
  if (ok && std::fflush(file) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (ok && std::ferror(file)) {
    reason = "write error";
    ok = false;
  }
  // On the disk before it takes the old file's place, so that a crash
  // leaves the old file or the new one, never an empty one.
  if (ok && fsync(fileno(file)) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (!ok) return fail(reason);
  if (rename(temp.c_str(), t.path.c_str()) != 0) return fail(std::strerror(errno));
  return WriteOutcome::written;
}

}  // namespace trivola
