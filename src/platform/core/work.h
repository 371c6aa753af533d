#pragma once

// Work handed to another thread, or done at once where no thread can be had
// (a page without shared memory runs on its one thread): the caller gets a
// future either way, ready at once in the second case.

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace ac {

template <class F>
std::future<std::invoke_result_t<F>> StartAsync(F work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        std::packaged_task<std::invoke_result_t<F>()> task(std::move(work));
        auto result = task.get_future();
        task();
        return result;
    }
}

}  // namespace ac
