// Ways to make a file write fail or be refused in a test, also when the tests
// run as root (as in CI), where file modes alone stop nothing.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// While it lives, no file of this process can grow beyond `bytes`: a write
// past that fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

enum class UnprivilegedRun { ran, impossible, failed };

// Runs `action` as a user without root's right to write every file: in this
// process when it is not root, else in a child process that has become
// "nobody". Gives `impossible` when that cannot be done (no such user, or the
// change of user refused), and the caller skips its test; `failed` when the
// child did not end normally. What the action does to files is seen by the
// caller afterwards; what it does to memory is not.
inline UnprivilegedRun run_as_unprivileged_user(const std::function<void()>& action) {
    if (::geteuid() != 0) {
        action();
        return UnprivilegedRun::ran;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return UnprivilegedRun::impossible;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0) return UnprivilegedRun::impossible;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
            ::_exit(77);
        action();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return UnprivilegedRun::failed;
    if (WEXITSTATUS(status) == 77) return UnprivilegedRun::impossible;
    return WEXITSTATUS(status) == 0 ? UnprivilegedRun::ran : UnprivilegedRun::failed;
}
