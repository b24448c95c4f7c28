// The calls of io_faults.h, defined in the executable so that they come before the C library's for every caller.

#undef _FORTIFY_SOURCE
#define _GNU_SOURCE

#include "support/io_faults.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Stands in front of the C library's file calls and makes one chosen call under a folder fail.
// Arming stores the folder, kind and call number; a wrapper then asks whether its call counts,
// lets fails() number it, and either returns -1 or passes it to the next definition found with
// dlsym. Write, sync and close receive only a descriptor, so an open that counts marks its
// descriptor in a shared table and keeps its path there. A successful rename leaves a note of the
// target's folder, which the next directory open of that folder uses up.
enum { kFolderMax = 4096, kTrackedMax = 1024 };

static char g_folder[kFolderMax];
static size_t g_folderLength;
static atomic_int g_armed;
static enum io_fault_kind g_kind;
static long g_nth;
static atomic_long g_counts[IO_FAULT_KINDS];
static atomic_int g_injected;
// Descriptors opened under the folder since the arm, with the paths they were opened at.
static atomic_char g_tracked[kTrackedMax];
static char g_trackedPaths[kTrackedMax][kFolderMax];
// The path of the call that failed.
static char g_injectedPath[kFolderMax];

// The folder a file was last renamed into: the next open of it is the one that syncs it (a listing, as the clean-up
// at start makes, opens a folder the same way but not right after a rename into it).
static char g_renamedInto[kFolderMax];
static atomic_int g_renamed;

static void* next(const char* name) {
    void* fn = dlsym(RTLD_NEXT, name);
    // With no real call to forward to, the process ends at once; _exit runs no exit handlers,
    // which could come back into these wrappers.
    if (fn == NULL) {
        fprintf(stderr, "io_faults: no %s after this executable\n", name);
        _exit(97);
    }
    return fn;
}

// The next definition of the call, found on first use (a data pointer copied into a function pointer).
#define REAL(name, result, parameters)                \
    static result(*real_##name) parameters;           \
    if (real_##name == NULL) {                        \
        void* found = next(#name);                    \
        memcpy(&real_##name, &found, sizeof found);   \
    }

void io_faults_arm(const char* folder, enum io_fault_kind kind, long nth) {
    // Disarmed while the settings change, so that a call starting on another thread is not matched
    // against half of them; the last store arms again.
    atomic_store(&g_armed, 0);
    // The added slash ends the prefix at a whole folder name: armed with /t/save, a call on
    // /t/save/a counts and one on /t/saves/a does not.
    snprintf(g_folder, sizeof g_folder, "%s/", folder);
    g_folderLength = strlen(g_folder);
    g_kind = kind;
    g_nth = nth;
    g_injectedPath[0] = '\0';
    for (int i = 0; i < IO_FAULT_KINDS; ++i) {
        atomic_store(&g_counts[i], 0);
    }
    // Descriptors opened before this arm are forgotten, so their later writes, syncs and closes
    // pass uncounted.
    for (int i = 0; i < kTrackedMax; ++i) {
        atomic_store(&g_tracked[i], 0);
    }
    atomic_store(&g_injected, 0);
    atomic_store(&g_renamed, 0);
    atomic_store(&g_armed, 1);
}

void io_faults_disarm(void) {
    atomic_store(&g_armed, 0);
}

long io_faults_count(enum io_fault_kind kind) {
    return atomic_load(&g_counts[kind]);
}

int io_faults_injected(void) {
    return atomic_load(&g_injected);
}

const char* io_faults_injected_path(void) {
    return g_injectedPath;
}

static void copyPath(char* to, const char* path) {
    snprintf(to, kFolderMax, "%s", path);
}

static int under(const char* path) {
    return path != NULL && atomic_load(&g_armed) && strncmp(path, g_folder, g_folderLength) == 0;
}

static int tracked(int fd) {
    return atomic_load(&g_armed) && fd >= 0 && fd < kTrackedMax && atomic_load(&g_tracked[fd]);
}

// Counts the call; true when it is the one to fail, errno then set as a full disk (or a failing device) sets it.
static int fails(enum io_fault_kind kind, const char* what) {
    // The atomic add returns the old count, so each call gets its own number from 1 and just one
    // can match, even across threads. With nth 3 the old value 2 gives 3 and fails; nth 0 matches
    // none.
    const long count = atomic_fetch_add(&g_counts[kind], 1) + 1;
    if (kind != g_kind || count != g_nth) {
        return 0;
    }
    atomic_store(&g_injected, 1);
    copyPath(g_injectedPath, what);
    if (getenv("IO_FAULTS_TRACE") != NULL) {
        fprintf(stderr, "io_faults: failing call %ld of kind %d: %s\n", count, (int)kind, what);
    }
    // Set last, because the trace output above may change errno. Open, write, rename and mkdir get
    // ENOSPC.
    errno = kind == IO_FAULT_CLOSE ? EIO : kind == IO_FAULT_SYNC ? EDQUOT : ENOSPC;
    return 1;
}

static void noteRenamedInto(const char* path) {
    const char* slash = strrchr(path, '/');
    if (slash == NULL || !under(path)) {
        return;
    }
    // Keeps the part before the last slash, cut to fit the buffer: /t/save/a.json leaves /t/save.
    // A later rename replaces the note.
    const size_t length = (size_t)(slash - path) < kFolderMax - 1 ? (size_t)(slash - path) : kFolderMax - 1;
    memcpy(g_renamedInto, path, length);
    g_renamedInto[length] = '\0';
    atomic_store(&g_renamed, 1);
}

// Whether this open of a folder is the one after a rename into it (and it is taken).
static int syncsRename(const char* folder) {
    if (!atomic_load(&g_renamed) || strcmp(g_renamedInto, folder) != 0) {
        return 0;
    }
    atomic_store(&g_renamed, 0);
    return 1;
}

static int counted(const char* path, int flags) {
    if (!under(path)) {
        return 0;
    }
    // The temporary-file flag includes the O_DIRECTORY bit, so the whole mask is compared, and
    // before the folder test, which would otherwise take such an open for a folder.
    if ((flags & __O_TMPFILE) == __O_TMPFILE) {
        return 1;  // an unnamed temporary in the folder
    }
    if ((flags & O_DIRECTORY) != 0) {
        return syncsRename(path);
    }
    // O_RDONLY has no bit of its own, so an open for reading alone matches nothing here and is not
    // counted.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
}

static int opened(int fd, int count, const char* path) {
    if (count && fd >= 0 && fd < kTrackedMax) {
        // The path goes in before the mark, so a thread that sees the mark finds the path of this
        // open.
        copyPath(g_trackedPaths[fd], path);
        atomic_store(&g_tracked[fd], 1);
    }
    return fd;
}

static mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    REAL(open, int, (const char*, int, ...));
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    // Asked once and kept for opened(): for a folder the answer uses up the rename note, so a
    // second call would say no.
    const int count = counted(path, flags);
    if (count && fails(IO_FAULT_OPEN, path)) {
        return -1;
    }
    return opened(real_open(path, flags, mode), count, path);
}

int open64(const char* path, int flags, ...) {
    REAL(open64, int, (const char*, int, ...));
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    const int count = counted(path, flags);
    if (count && fails(IO_FAULT_OPEN, path)) {
        return -1;
    }
    return opened(real_open64(path, flags, mode), count, path);
}

int openat(int dir, const char* path, int flags, ...) {
    REAL(openat, int, (int, const char*, int, ...));
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    const int count = counted(path, flags);
    if (count && fails(IO_FAULT_OPEN, path)) {
        return -1;
    }
    return opened(real_openat(dir, path, flags, mode), count, path);
}

int openat64(int dir, const char* path, int flags, ...) {
    REAL(openat64, int, (int, const char*, int, ...));
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    const int count = counted(path, flags);
    if (count && fails(IO_FAULT_OPEN, path)) {
        return -1;
    }
    return opened(real_openat64(dir, path, flags, mode), count, path);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    REAL(write, ssize_t, (int, const void*, size_t));
    if (tracked(fd) && fails(IO_FAULT_WRITE, g_trackedPaths[fd])) {
        return -1;
    }
    return real_write(fd, bytes, size);
}

int fdatasync(int fd) {
    REAL(fdatasync, int, (int));
    if (tracked(fd) && fails(IO_FAULT_SYNC, g_trackedPaths[fd])) {
        return -1;
    }
    return real_fdatasync(fd);
}

int fsync(int fd) {
    REAL(fsync, int, (int));
    if (tracked(fd) && fails(IO_FAULT_SYNC, g_trackedPaths[fd])) {
        return -1;
    }
    return real_fsync(fd);
}

int close(int fd) {
    REAL(close, int, (int));
    if (!tracked(fd)) {
        return real_close(fd);
    }
    const int failed = fails(IO_FAULT_CLOSE, g_trackedPaths[fd]);
    // Unmarked before the real close, since the number can be given to another thread's open right
    // after it, and clearing later would wipe that open's mark.
    atomic_store(&g_tracked[fd], 0);
    const int closed = real_close(fd);
    if (failed) {
        // The descriptor is really closed even when the call is to fail, so none leaks; errno is
        // set again because the real close may have changed it.
        errno = EIO;
        return -1;
    }
    return closed;
}

int rename(const char* from, const char* to) {
    REAL(rename, int, (const char*, const char*));
    // A rename with either end under the folder counts once, and a failed one is reported by its
    // source path.
    if ((under(from) || under(to)) && fails(IO_FAULT_RENAME, from)) {
        return -1;
    }
    const int renamed = real_rename(from, to);
    if (renamed == 0) {
        noteRenamedInto(to);
    }
    return renamed;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat, int, (int, const char*, int, const char*));
    if ((under(from) || under(to)) && fails(IO_FAULT_RENAME, from)) {
        return -1;
    }
    const int renamed = real_renameat(fromDir, from, toDir, to);
    if (renamed == 0) {
        noteRenamedInto(to);
    }
    return renamed;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    REAL(renameat2, int, (int, const char*, int, const char*, unsigned int));
    if ((under(from) || under(to)) && fails(IO_FAULT_RENAME, from)) {
        return -1;
    }
    const int renamed = real_renameat2(fromDir, from, toDir, to, flags);
    if (renamed == 0) {
        noteRenamedInto(to);
    }
    return renamed;
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir, int, (const char*, mode_t));
    if (under(path) && fails(IO_FAULT_MKDIR, path)) {
        return -1;
    }
    return real_mkdir(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode) {
    REAL(mkdirat, int, (int, const char*, mode_t));
    if (under(path) && fails(IO_FAULT_MKDIR, path)) {
        return -1;
    }
    return real_mkdirat(dir, path, mode);
}
