// The level tools' one way to share independent work between threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace levels {

// Runs work(i) for every i in 0..n-1 on up to `threads` threads (the caller's among them). Each item
// must depend only on its own inputs; then the results are the same however many threads share them.
template <typename Work>
void ForEach(std::size_t n, int threads, Work work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next++) < n;) work(i);
    };
    std::size_t helpers = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(1, threads)));
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < helpers; ++i) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}

}  // namespace levels
