#pragma once

// How a GPU release (or the worker shutdown under it) ended.
enum class KessalGpuRelease {
    released,  // the GPU is free: the engine was shut down, or its GPU was not running
    refused,   // a boot or shutdown worker is still inside the engine and keeps its GPU; the handle is kept
};
