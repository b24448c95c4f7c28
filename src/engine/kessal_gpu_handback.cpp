/*
 * Counts the GPU hand-backs under way and wakes waiters when the count returns to zero. begin()
 * raises the count and its token lowers it again; whenDone() gives a future that the last token to
 * go will finish. Count and waiters have no lock, so tokens must also be dropped on the thread
 * that uses the rest.
 */
#include "engine/kessal_gpu_handback.h"

#include <memory>
#include <utility>
#include <vector>

#include <QPromise>

namespace kessal_gpu_handback {
namespace {

struct Handbacks {
    int underWay = 0;
    std::vector<std::shared_ptr<QPromise<void>>> waiters;
};

Handbacks& handbacks() {
    // Leaked on purpose: a token may go with a posted call after static destruction began.
    static Handbacks* const all = new Handbacks;
    return *all;
}

void end() {
    Handbacks& all = handbacks();
    if (--all.underWay > 0) {
        return;
    }
    // The list is emptied before the first finish(), because code that runs in response may call
    // whenDone() and would otherwise grow the vector during the loop.
    for (const auto& waiter : std::exchange(all.waiters, {})) {
        waiter->finish();
    }
}

}  // namespace

Token begin() {
    ++handbacks().underWay;
    // A shared_ptr built with a deleter runs it even for a null pointer, so the token needs no
    // object. It also means that an active token tests as false.
    return {nullptr, [](void*) { end(); }};
}

QFuture<void> whenDone() {
    Handbacks& all = handbacks();
    if (all.underWay == 0) {
        return QtFuture::makeReadyFuture();
    }
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    all.waiters.push_back(waiter);
    return waiter->future();
}

}  // namespace kessal_gpu_handback
