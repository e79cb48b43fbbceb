#include "shell/serial_executor.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace corvanta::shell {

// Shared with the thread, so that a thread left running past shutdown() never outlives it.
struct SerialExecutor::Queue {
    std::mutex mutex;
    std::condition_variable wake;     // work came, or shutdown began
    std::condition_variable drained;  // the thread has ended
    std::deque<std::function<void()>> work;
    bool stopping = false;
    bool ended = false;
};

SerialExecutor::SerialExecutor(std::string thread_name)
    : thread_name_(std::move(thread_name)), queue_(std::make_shared<Queue>()) {}

SerialExecutor::~SerialExecutor() {
    if (thread_.joinable()) shutdown(std::chrono::milliseconds::max());
}

void SerialExecutor::post(std::function<void()> work) {
    {
        std::lock_guard guard(queue_->mutex);
        if (queue_->stopping) return;
        queue_->work.push_back(std::move(work));
    }
    queue_->wake.notify_one();
}

void SerialExecutor::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([queue = queue_] {
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(queue->mutex);
                queue->wake.wait(lock, [&] { return queue->stopping || !queue->work.empty(); });
                if (queue->work.empty()) break;
                item = std::move(queue->work.front());
                queue->work.pop_front();
            }
            // The items catch their own failures; one that escapes must not end the others.
            try {
                item();
            } catch (...) {
            }
        }
        std::lock_guard guard(queue->mutex);
        queue->ended = true;
        queue->drained.notify_all();
    });
    pthread_setname_np(thread_.native_handle(), thread_name_.substr(0, 15).c_str());
}

bool SerialExecutor::shutdown(std::chrono::milliseconds bound) {
    std::unique_lock lock(queue_->mutex);
    queue_->stopping = true;
    queue_->wake.notify_one();
    if (!thread_.joinable()) {
        queue_->work.clear();
        return true;
    }
    const bool ended = bound == std::chrono::milliseconds::max()
                           ? (queue_->drained.wait(lock, [&] { return queue_->ended; }), true)
                           : queue_->drained.wait_for(lock, bound, [&] { return queue_->ended; });
    if (!ended) queue_->work.clear();
    lock.unlock();
    if (ended) thread_.join();
    else thread_.detach();
    return ended;
}

}  // namespace corvanta::shell
