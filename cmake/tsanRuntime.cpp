// Linked into every program of a ThreadSanitizer build (-DVELTRUNE_TSAN=ON) and into no other.
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" {

// Every program of the build, also one that a test starts with an environment of its own:
// - programs start programs (QProcess forks a process that has threads), and the child only
//   execs;
// - the libraries built without ThreadSanitizer (Qt, xcb, Xlib, Wayland, GLib) synchronise in
//   ways it cannot see (their own locks and atomics, and one library taking a lock that another
//   releases), so what they do through the functions it watches (locks, allocations, copies) is
//   left to them. That suppresses nothing in our code: what a thread of ours gives another goes
//   through a std::mutex.
const char* __tsan_default_options()
{
    return "die_after_fork=0:ignore_noninstrumented_modules=1";
}

// Qt starts a program with clone(CLONE_VM | CLONE_VFORK), so that the child runs in the parent's
// memory until it execs. ThreadSanitizer's clone handling resets its own state in the child,
// which in shared memory is the parent's: the parent then loses track of its own locks and
// reports races that are none. Without CLONE_VM the child works on a copy, and CLONE_VFORK still
// holds the parent until the exec.
int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VFORK) != 0)
        flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

} // extern "C"
