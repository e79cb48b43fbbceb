/*
 * Checks the embedded parts, assembles the context, and can run such a build on a pthread of its
 * own. No exception may leave a pthread's entry function, so run_job stores the failure as text in
 * the shared job, which the caller reads after the join.
 */
#include "shell/context.h"

#include <pthread.h>

#include <stdexcept>

namespace corvanta::shell {

Context build_context(const AssetTable& assets, std::span<const std::uint8_t> window_icon_rgba) {
    if (!assets.find("/index.html")) throw std::runtime_error("the embedded page has no /index.html");
    // The size must be 32 * 32 * 4 = 4096 bytes. The context only borrows the pixels and the asset
    // table, so both must outlive it.
    if (window_icon_rgba.size() != kWindowIconSize * kWindowIconSize * 4) {
        throw std::runtime_error("the window icon is not 32 by 32 RGBA");
    }
    Context context;
    context.window = main_window_config();
    context.policy = content_security_policy();
    context.assets = &assets;
    context.window_icon_rgba = window_icon_rgba;
    return context;
}

namespace {

struct ThreadJob {
    const std::function<Context()>* build;
    ContextThreadResult result;
};

void* run_job(void* raw) {
    auto* job = static_cast<ThreadJob*>(raw);
    try {
        job->result.context = (*job->build)();
    } catch (const std::exception& e) {
        job->result.error = e.what();
    } catch (...) {
        job->result.error = "unknown failure";
    }
    return nullptr;
}

}  // namespace

ContextThreadResult build_on_context_thread(const std::function<Context()>& build) {
    ThreadJob job{&build, {}};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return {std::nullopt, true, {}};
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, kContextThreadStackBytes) == 0 &&
                         pthread_create(&thread, &attributes, run_job, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return {std::nullopt, true, {}};
    pthread_setname_np(thread, "build-context");
    // The thread writes into `job` on this stack frame, so the join must come before reading or
    // leaving it.
    pthread_join(thread, nullptr);
    // An exception with an empty what() would otherwise leave neither a context nor an error.
    if (!job.result.context && job.result.error.empty()) job.result.error = "no context was built";
    return std::move(job.result);
}

}  // namespace corvanta::shell
