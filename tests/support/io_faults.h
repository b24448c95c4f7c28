#pragma once

// Fails one chosen call of the system on the files under a folder, for the executable that links io_faults.c:
// its open, write, fdatasync/fsync, close, rename and mkdir stand in front of the C library's (and the sanitizer's),
// for every caller in the process (Qt and the C++ library too). Only calls on paths under the armed folder count:
// the opens that write (the temporary) and the open of a folder right after a rename into it (the folder synced, not
// one listed), the mkdirs and renames there, and the writes, syncs and closes of the descriptors such opens gave.
// Any thread.

#ifdef __cplusplus
extern "C" {
#endif

enum io_fault_kind { IO_FAULT_OPEN, IO_FAULT_WRITE, IO_FAULT_SYNC, IO_FAULT_CLOSE, IO_FAULT_RENAME, IO_FAULT_MKDIR };
#define IO_FAULT_KINDS 6

// From now on counts the calls under `folder` (an absolute path) and fails the `nth` of `kind` (1 is the first;
// 0 fails none): it then does nothing but a close, which still closes, and returns -1 with a disk's errno.
void io_faults_arm(const char* folder, enum io_fault_kind kind, long nth);
// Stops counting and failing.
void io_faults_disarm(void);
// The calls of the kind counted since the last arm.
long io_faults_count(enum io_fault_kind kind);
// Whether the chosen call was made (and failed) since the last arm.
int io_faults_injected(void);
// The path of the call that failed (for a write, sync or close: the path its descriptor was opened at).
const char* io_faults_injected_path(void);

#ifdef __cplusplus
}
#endif
