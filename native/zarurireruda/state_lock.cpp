/*
 * Waits for the library's one mutex and returns it locked.
 */
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

Held lockState() {
    static std::mutex& mutex = *new std::mutex();
    return Held(mutex);
}

}  // namespace zarurireruda
