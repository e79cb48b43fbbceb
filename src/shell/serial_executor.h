#pragma once
// One thread of its own that runs work one item at a time, in the order it was posted. Work
// posted before start() waits for it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace corvanta::shell {

class SerialExecutor {
public:
    explicit SerialExecutor(std::string thread_name);
    // Shuts down with no bound: a test or a caller that shut down already does not wait here.
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    // Callable from any thread. Work posted after shutdown() is dropped.
    void post(std::function<void()> work);
    void start();
    // Lets the running item and those queued finish within `bound`; true when they all did (the
    // thread is then joined). Otherwise the thread is left to the end of the process, which the
    // caller brings about; queued items it has not begun are dropped.
    bool shutdown(std::chrono::milliseconds bound);

private:
    struct Queue;
    std::string thread_name_;
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
};

}  // namespace corvanta::shell
