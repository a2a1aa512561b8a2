#include "platform/files/file_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace trivola {

namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The last part of `path`; "." for a path that ends in a slash, which names
// the folder itself.
std::string name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "." : name;
}

// The kernel's rule for links in shared folders: a sticky folder that
// others may write holds links anyone can plant, so only this user's and
// the folder owner's are followed.
bool link_may_be_followed(const struct stat& folder, const struct stat& link) {
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

}  // namespace

FileTarget::FileTarget(FileTarget&& other) noexcept { *this = std::move(other); }

FileTarget& FileTarget::operator=(FileTarget&& other) noexcept {
  if (this != &other) {
    if (folder >= 0) close(folder);
    folder = std::exchange(other.folder, -1);
    folder_errno = other.folder_errno;
    folder_path = std::move(other.folder_path);
    name = std::move(other.name);
    path = std::move(other.path);
    followed = other.followed;
    exists = other.exists;
    st = other.st;
    problem = std::move(other.problem);
  }
  return *this;
}

FileTarget::~FileTarget() {
  if (folder >= 0) close(folder);
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

FileTarget find_file_target(const std::string& path) {
  FileTarget t;
  t.path = path;
  auto what = [&t](const std::string& is) { return t.followed ? "leads to " + t.path + ", which " + is : is; };
  for (int links = 0;; ++links) {
    if (t.folder >= 0) close(t.folder);
    t.folder_path = folder_of(t.path);
    t.name = name_of(t.path);
    // O_PATH: a folder this user may write into but not list is still one
    // to write the file in.
    t.folder = open(t.folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (t.folder < 0) {
      t.folder_errno = errno;
      if (errno != ENOENT) t.problem = std::strerror(errno);
      return t;
    }
    if (fstatat(t.folder, t.name.c_str(), &t.st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) t.problem = std::strerror(errno);
      return t;
    }
    if (!S_ISLNK(t.st.st_mode)) break;
    struct stat folder_st {};
    if (fstat(t.folder, &folder_st) != 0) {
      t.problem = std::strerror(errno);
      return t;
    }
    if (!link_may_be_followed(folder_st, t.st)) {
      t.problem = what("is another user's link in a shared folder (sticky, writable by all): not followed");
      return t;
    }
    if (links == kMaxLinks) {
      t.problem = std::strerror(ELOOP);
      return t;
    }
    std::vector<char> buf(static_cast<std::size_t>(t.st.st_size > 0 ? t.st.st_size : 255) + 2);
    const ssize_t n = readlinkat(t.folder, t.name.c_str(), buf.data(), buf.size());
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
    t.problem = what(std::string("is ") + kind_of(t.st.st_mode));
  } else if (faccessat(t.folder, t.name.c_str(), W_OK, 0) != 0) {
    // A read-only file is kept as its owner made it.
    t.problem = what("is read-only");
  }
  return t;
}

}  // namespace trivola
