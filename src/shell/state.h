#pragma once
// Managed state: one shared object per type, registered once and looked up by the commands.
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace corvanta::shell {

class StateRegistry {
public:
    // Registers `value` for its type; false when that type is already managed.
    template <typename T>
    bool manage(std::shared_ptr<T> value) {
        std::lock_guard guard(mutex_);
        return entries_.emplace(std::type_index(typeid(T)), std::move(value)).second;
    }

    // The managed object of type T, or null when none is registered.
    template <typename T>
    std::shared_ptr<T> try_get() const {
        std::lock_guard guard(mutex_);
        auto it = entries_.find(std::type_index(typeid(T)));
        return it == entries_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace corvanta::shell
