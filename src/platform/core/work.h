#pragma once

// Work handed to another thread, or done at once where no thread can be had
// (a page without shared memory runs on its one thread): the caller gets a
// future either way, ready at once in the second case.

#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace ac {

// Whether this program can start threads at all, found out once. (Asking
// std::async to find out is no way: one standard library's future, left by a
// thread that never started, waits for it forever.)
inline bool ThreadsAvailable() {
    static const bool available = [] {
        try {
            std::thread([] {}).join();
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }();
    return available;
}

template <class F>
std::future<std::invoke_result_t<F>> StartAsync(F work) {
    if (ThreadsAvailable()) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
            // No thread to be had just now: done here instead.
        }
    }
    std::packaged_task<std::invoke_result_t<F>()> task(std::move(work));
    auto result = task.get_future();
    task();
    return result;
}

}  // namespace ac
