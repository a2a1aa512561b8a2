#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/files/file_target.h"
#include "platform/files/signal_guard.h"
#include "platform/test_hooks.h"

namespace trivola {

namespace {

std::function<void()> before_placing;
bool unnamed_allowed = true;

// ---- The new file. Unnamed (O_TMPFILE) where the file system allows and a
// name can be given to it afterwards (/proc/self/fd): then no run, however
// it ends, leaves a temporary file. Otherwise under a name no one could
// have foreseen.
struct NewFile {
  int fd = -1;
  std::string name;  // empty while unnamed
};

std::string random_name() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // A short name of its own, so that a name as long as the file system
  // allows for the file is still one for the temporary file.
  std::string name = ".trivola4-";
  for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name + ".part";
}

bool append_only(int folder) {
  struct statx sx {};
  return statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) == 0 &&
         (sx.stx_attributes_mask & STATX_ATTR_APPEND) && (sx.stx_attributes & STATX_ATTR_APPEND);
}

bool open_new_file(int folder, mode_t mode, SignalGuard& signals, NewFile& file) {
  if (unnamed_allowed && access("/proc/self/fd", X_OK) == 0) {
    file.fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (file.fd >= 0) return true;
    // Anything but "not on this file system" is a failure to report.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  // A name added to an append-only folder could never be taken away again.
  if (append_only(folder)) {
    errno = EPERM;
    return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    file.name = random_name();
    // Named to the handler first: a signal between the two removes a name
    // that is not there yet, harmlessly.
    signals.remove_on_signal(folder, file.name);
    file.fd = openat(folder, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (file.fd >= 0 || errno != EEXIST) return file.fd >= 0;
  }
  errno = EEXIST;
  return false;
}

// Gives the unnamed file `file` the name `name` in `folder`; fails with
// EEXIST when something is there.
int link_unnamed(const NewFile& file, int folder, const std::string& name) {
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", file.fd);
  return linkat(AT_FDCWD, proc, folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Gives the new file a temporary name where it has none yet.
bool name_new_file(NewFile& file, int folder) {
  if (!file.name.empty()) return true;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = random_name();
    if (link_unnamed(file, folder, name) == 0) {
      file.name = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

void remove_new_file(const NewFile& file, int folder) {
  if (!file.name.empty()) unlinkat(folder, file.name.c_str(), 0);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What stands at the target's name now, for a message.
std::string now_there(const FileTarget& t) {
  struct stat st {};
  if (fstatat(t.folder, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "something else";
  return S_ISREG(st.st_mode) ? "another file" : kind_of(st.st_mode);
}

// The new file, written, takes the target's place: where nothing was, only
// if nothing has come meanwhile; where the checked file was, only if it is
// still that file. Whatever else was put there is left, or put back, as it
// was. Atomic where the file system can exchange two names (Linux's
// renameat2 RENAME_EXCHANGE: ext4, XFS, Btrfs, tmpfs and most others);
// where it cannot, the old file is checked just before the rename, and
// something put there between that check and the rename is replaced.
WriteOutcome place(const FileTarget& t, NewFile& file, std::string& error) {
  auto refuse = [&](std::string reason) {
    remove_new_file(file, t.folder);
    error = std::move(reason);
    return WriteOutcome::refused;
  };
  auto fail = [&](int err) {
    remove_new_file(file, t.folder);
    error = std::strerror(err);
    return WriteOutcome::failed;
  };
  // Through the folder's descriptor the file would land wherever the folder
  // went; it goes where it was asked for or nowhere.
  struct stat opened {}, at_path {};
  if (fstat(t.folder, &opened) != 0 || stat(t.folder_path.c_str(), &at_path) != 0 || !same_file(opened, at_path)) {
    remove_new_file(file, t.folder);
    error = "its folder was moved or removed while the file was written";
    return WriteOutcome::failed;
  }
  const char* name = t.name.c_str();
  if (!t.exists) {
    int r;
    if (file.name.empty()) {
      r = link_unnamed(file, t.folder, t.name);
    } else {
      r = renameat2(t.folder, file.name.c_str(), t.folder, name, RENAME_NOREPLACE);
      if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // No such rename here: a hard link never replaces either.
        r = linkat(t.folder, file.name.c_str(), t.folder, name, 0);
        if (r == 0) remove_new_file(file, t.folder);
      }
    }
    if (r == 0) return WriteOutcome::written;
    if (errno == EEXIST) return refuse(now_there(t) + " was put there while the file was written; left as it is");
    return fail(errno);
  }
  if (!name_new_file(file, t.folder)) return fail(errno);
  if (renameat2(t.folder, file.name.c_str(), t.folder, name, RENAME_EXCHANGE) != 0) {
    const int err = errno;
    if (err == ENOENT) {
      // The old file was removed meanwhile: the name is a new one now.
      if (renameat2(t.folder, file.name.c_str(), t.folder, name, RENAME_NOREPLACE) == 0) return WriteOutcome::written;
      if (errno == EEXIST) return refuse(now_there(t) + " was put there while the file was written; left as it is");
      return fail(errno);
    }
    if (err != EINVAL && err != ENOSYS) return fail(err);
    struct stat st {};
    if (fstatat(t.folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(st, t.st))
      return refuse("became " + now_there(t) + " while the file was written; left as it is");
    if (renameat(t.folder, file.name.c_str(), t.folder, name) != 0) return fail(errno);
    return WriteOutcome::written;
  }
  // The names are exchanged: the temporary name holds what the target's
  // held. The file that was checked is removed; anything else goes back.
  struct stat was {};
  if (fstatat(t.folder, file.name.c_str(), &was, AT_SYMLINK_NOFOLLOW) == 0 && same_file(was, t.st)) {
    unlinkat(t.folder, file.name.c_str(), 0);
    return WriteOutcome::written;
  }
  const std::string became = S_ISREG(was.st_mode) ? "another file" : kind_of(was.st_mode);
  if (renameat2(t.folder, file.name.c_str(), t.folder, name, RENAME_EXCHANGE) != 0) {
    // Cannot happen short of the folder changing under both calls; then the
    // other file keeps the temporary name rather than be lost.
    error = std::string("became ") + became + " while the file was written, and it could not be put back: it is " +
            file.name;
    return WriteOutcome::refused;
  }
  return refuse("became " + became + " while the file was written; left as it is");
}

std::string shown_folder(const FileTarget& t) {
  return t.followed ? "folder " + t.folder_path + " (of " + t.path + ")" : "folder " + t.folder_path;
}

}  // namespace

void set_before_placing_hook(std::function<void()> hook) { before_placing = std::move(hook); }

void set_unnamed_temporary_files(bool allowed) { unnamed_allowed = allowed; }

std::string replace_problem(const std::string& path) {
  const FileTarget t = find_file_target(path);
  if (!t.problem.empty()) return t.problem;
  if (t.folder < 0) return shown_folder(t) + " does not exist";
  if (faccessat(t.folder, ".", W_OK, 0) != 0) return shown_folder(t) + " is not writable";
  // New names can be added there, but no file replaced: nor could the
  // temporary file be removed.
  if (t.exists && append_only(t.folder)) return shown_folder(t) + " is append-only: no file in it can be replaced";
  return "";
}

WriteOutcome replace_file(const std::string& path, const std::function<bool(std::FILE*, std::string& error)>& write,
                          std::string& error) {
  const FileTarget t = find_file_target(path);
  if (!t.problem.empty()) {
    error = t.problem;
    return WriteOutcome::refused;
  }
  if (t.folder < 0) {
    error = std::strerror(t.folder_errno);
    return WriteOutcome::failed;
  }
  if (t.exists && append_only(t.folder)) {
    error = shown_folder(t) + " is append-only: no file in it can be replaced";
    return WriteOutcome::refused;
  }
  const mode_t mode = t.exists ? t.st.st_mode & 0777 : 0666;
  SignalGuard signals;
  NewFile file;
  if (!open_new_file(t.folder, mode, signals, file)) {
    error = std::strerror(errno);
    return WriteOutcome::failed;
  }
  auto fail = [&](std::string reason) {
    error = std::move(reason);
    remove_new_file(file, t.folder);
    close(file.fd);
    return WriteOutcome::failed;
  };
  if (t.exists) {
    // The old file's owner and group where this user may give them (root
    // may), else at least the group; failing that it is this user's, as a
    // new file would be.
    if ((t.st.st_uid != geteuid() || t.st.st_gid != getegid()) && fchown(file.fd, t.st.st_uid, t.st.st_gid) != 0) {
      const int group_kept = fchown(file.fd, static_cast<uid_t>(-1), t.st.st_gid);
      (void)group_kept;
    }
    // Then its exact mode, which the umask may have narrowed.
    if (fchmod(file.fd, mode) != 0) return fail(std::strerror(errno));
  }
  // The stream gets a descriptor of its own: an unnamed file is named
  // through its descriptor after the stream is closed.
  const int stream_fd = dup(file.fd);
  std::FILE* stream = stream_fd >= 0 ? fdopen(stream_fd, "wb") : nullptr;
  if (!stream) {
    const int saved = errno;
    if (stream_fd >= 0) close(stream_fd);
    return fail(std::strerror(saved));
  }
  std::string reason;
  bool ok = write(stream, reason);
  if (ok && std::fflush(stream) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (ok && std::ferror(stream)) {
    reason = "write error";
    ok = false;
  }
  // On the disk before it takes the old file's place, so that a crash
  // leaves the old file or the new one, never an empty one.
  if (ok && fsync(file.fd) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(stream) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (!ok) return fail(reason);
  signals.hold();
  if (before_placing) before_placing();
  const WriteOutcome outcome = place(t, file, error);
  close(file.fd);
  return outcome;
}

}  // namespace trivola
