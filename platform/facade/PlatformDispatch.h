#pragma once
// What the in-process dispatcher may call. Each class that answers call
// envelopes by method name lists those methods in an explicit table; a
// class's table chains to its base class's table. Nothing outside the
// tables can be reached from envelope text.
//
// A method takes the parameters (a JSON value), or the parameters and a
// PlatformCallBack when the request carries a callback key. What it returns
// becomes the synchronous answer's "_RESULT_"; void (or nullopt) is no answer.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/facade/Json.h"

namespace Platform {

// The handle a dispatched method answers through later: it sends an
// "OnInvokeCallBack" reply carrying `callBackName`.
class PlatformCallBack {
public:
    explicit PlatformCallBack(std::string name) : callBackName(std::move(name)) {}

    std::string callBackName;  // The callback key of the request.

    void onComplete(const Json& paramJson) const;
    void onComplete(const ValueMap& paramMap) const;
    // JSON text; text that does not parse is logged and answered as empty.
    void onComplete(const std::string& jsonText) const;
    void onComplete(const char* jsonText) const { onComplete(std::string(jsonText ? jsonText : "")); }
    void onComplete() const;
};

class DispatchTarget;

class PlatformMethodTable {
public:
    using Plain = std::function<std::optional<Json>(DispatchTarget&, const Json&)>;
    using WithCallBack =
        std::function<std::optional<Json>(DispatchTarget&, const Json&, const PlatformCallBack&)>;
    struct Method {
        std::string name;           // Method name as envelopes spell it.
        Plain plain;                // Set for the (JSON) form.
        WithCallBack withCallBack;  // Set for the (JSON, callback) form.
    };

    explicit PlatformMethodTable(const PlatformMethodTable* base = nullptr) : base_(base) {}

    template <class T, class R>
    PlatformMethodTable& Add(std::string name, R (T::*method)(const Json&));
    template <class T, class R>
    PlatformMethodTable& Add(std::string name, R (T::*method)(const Json&, const PlatformCallBack&));

    // The method of that name and form in this table or the nearest base
    // table that has one; null when none has.
    const Method* Find(std::string_view name, bool withCallBack) const;

private:
    template <class R, class Call>
    static std::optional<Json> Wrap(Call&& call);

    const PlatformMethodTable* base_;  // The base class's table, or null.
    std::vector<Method> methods_;      // Methods of this class, in registration order.
};

// An object that envelopes can address: the editor back-end itself, or a
// module of the desktop back-end.
class DispatchTarget {
public:
    virtual ~DispatchTarget() = default;
    virtual const PlatformMethodTable& PlatformMethods() const = 0;
    // The class name written in error lines.
    virtual std::string DispatchTypeName() const = 0;
};

// Stands for the desktop back-end's module manager: its public module
// fields by name.
class ModuleHost {
public:
    virtual ~ModuleHost() = default;
    // The module in the field of that name (null when the field is empty);
    // nullopt when the manager has no such field.
    virtual std::optional<DispatchTarget*> GetModuleField(std::string_view name) = 0;
};

template <class R, class Call>
std::optional<Json> PlatformMethodTable::Wrap(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return std::nullopt;
    } else if constexpr (std::is_same_v<R, std::optional<Json>>) {
        return call();
    } else {
        return Json(call());
    }
}

template <class T, class R>
PlatformMethodTable& PlatformMethodTable::Add(std::string name, R (T::*method)(const Json&)) {
    static_assert(std::is_base_of_v<DispatchTarget, T>);
    Method m{std::move(name), {}, {}};
    m.plain = [method](DispatchTarget& target, const Json& params) {
        T& self = dynamic_cast<T&>(target);
        return Wrap<R>([&] { return (self.*method)(params); });
    };
    methods_.push_back(std::move(m));
    return *this;
}

template <class T, class R>
PlatformMethodTable& PlatformMethodTable::Add(std::string name,
                                              R (T::*method)(const Json&, const PlatformCallBack&)) {
    static_assert(std::is_base_of_v<DispatchTarget, T>);
    Method m{std::move(name), {}, {}};
    m.withCallBack = [method](DispatchTarget& target, const Json& params, const PlatformCallBack& callBack) {
        T& self = dynamic_cast<T&>(target);
        return Wrap<R>([&] { return (self.*method)(params, callBack); });
    };
    methods_.push_back(std::move(m));
    return *this;
}

}  // namespace Platform
