#pragma once
// A bounded stack of idle objects. Objects handed out by Get belong to the
// caller until given back; a pool that is full drops what it is given.

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/log/GameLogger.h"

namespace Brisel {

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(int capacity_ = 16, std::string typeName = "Object")
        : capacity(capacity_), typeName_(std::move(typeName)) {}
    ~ObjectPool() { Clear(); }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() { return Get(Utils::GameLogger::IsPool()); }

    // logCreation: whether a new object is logged (a caller off the main
    // thread passes the switch it read there).
    T* Get(bool logCreation) {
        if (!objects.empty()) {
            T* obj = objects.back();
            objects.pop_back();
            return obj;
        }
        T* obj = new T();
        ++createCnt;
        if (logCreation)
            Utils::GameLogger::LogInfo("pool", fmt::format("Create {} {}", typeName_, createCnt));
        return obj;
    }

    bool Release(T* obj) {
        if (static_cast<int>(objects.size()) >= capacity) {
            delete obj;
            return false;
        }
        objects.push_back(obj);
        return true;
    }

    void Clear() {
        for (T* obj : objects)
            delete obj;
        objects.clear();
    }

    int IdleCount() const { return static_cast<int>(objects.size()); }

    int capacity;             // Most idle objects kept.
    std::vector<T*> objects;  // Idle objects (a stack).
    int createCnt = 0;        // Objects this pool has created.

private:
    std::string typeName_;  // Type name used in the creation log line.
};

}  // namespace Brisel
