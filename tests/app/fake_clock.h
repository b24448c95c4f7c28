#pragma once

#include <chrono>
#include <functional>
#include <map>

// A clock that moves only when told; delayed work runs when its time is reached, in time order.
class FakeClock {
public:
    std::function<void(std::chrono::milliseconds, std::function<void()>)> delayedCall() {
        return [this](std::chrono::milliseconds delay, std::function<void()> work) {
            m_pending.emplace(m_now + delay, std::move(work));
        };
    }

    void advance(std::chrono::milliseconds by) {
        const auto until = m_now + by;
        while (!m_pending.empty() && m_pending.begin()->first <= until) {
            auto next = m_pending.begin();
            m_now = next->first;
            auto work = std::move(next->second);
            m_pending.erase(next);
            work();
        }
        m_now = until;
    }

private:
    std::chrono::milliseconds m_now{0};
    std::multimap<std::chrono::milliseconds, std::function<void()>> m_pending;
};
