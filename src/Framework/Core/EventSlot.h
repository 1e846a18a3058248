#pragma once
// An event handler slot that costs one pointer until a handler is assigned: objects
// hold many properties and few of them ever get a handler. It reads and is assigned
// like the std::function it keeps.
#include <functional>
#include <memory>
#include <type_traits>

namespace tarvelo {

template <class Signature>
class TEventSlot;

template <class R, class... Args>
class TEventSlot<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    TEventSlot() = default;
    TEventSlot(std::nullptr_t) {}
    TEventSlot(const TEventSlot& other) : f_(other.f_ ? std::make_unique<Function>(*other.f_) : nullptr) {}
    TEventSlot(TEventSlot&&) noexcept = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TEventSlot> &&
                                                std::is_constructible_v<Function, F>>>
    TEventSlot(F&& f) {
        Assign(Function(std::forward<F>(f)));
    }

    TEventSlot& operator=(const TEventSlot& other) {
        if (this != &other) f_ = other.f_ ? std::make_unique<Function>(*other.f_) : nullptr;
        return *this;
    }
    TEventSlot& operator=(TEventSlot&&) noexcept = default;
    TEventSlot& operator=(std::nullptr_t) {
        f_.reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TEventSlot> &&
                                                std::is_constructible_v<Function, F>>>
    TEventSlot& operator=(F&& f) {
        Assign(Function(std::forward<F>(f)));
        return *this;
    }

    explicit operator bool() const { return f_ != nullptr; }
    R operator()(Args... args) const {
        if (!f_) throw std::bad_function_call();
        return (*f_)(std::forward<Args>(args)...);
    }
    // The handler as a std::function (empty when none).
    Function Get() const { return f_ ? *f_ : Function(); }
    operator Function() const { return Get(); }

private:
    void Assign(Function f) {
        if (f)
            f_ = std::make_unique<Function>(std::move(f));
        else
            f_.reset();
    }
    std::unique_ptr<Function> f_;
};

}  // namespace tarvelo
