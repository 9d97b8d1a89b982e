// A copyable callable like std::function that keeps closures of up to `Capacity` bytes inside itself, so the
// per-frame tasks of a battle can be started and replaced without touching the heap. Larger closures still work.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}  // NOLINT: implicit like std::function's

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {  // NOLINT: implicit like std::function's
        if (IsEmptyCallable(f)) return;
        if constexpr (kFitsInside<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &kInsideOps<D>;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &kOutsideOps<D>;
        }
    }

    InplaceFunction(const InplaceFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(storage_, other.storage_);
    }
    InplaceFunction(InplaceFunction&& other) noexcept : ops_(other.ops_) {
        Relocate(other);
    }
    ~InplaceFunction() { Reset(); }

    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            InplaceFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            ops_ = other.ops_;
            Relocate(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction& operator=(F&& f) {
        *this = InplaceFunction(std::forward<F>(f));
        return *this;
    }

    void swap(InplaceFunction& other) noexcept {
        InplaceFunction held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

    explicit operator bool() const { return ops_ != nullptr; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  // leaves `from` destroyed; null: copying `plainBytes` is a move
        void (*destroy)(void* storage);      // null: nothing to do
        std::size_t plainBytes;
    };

    // Takes over `other`'s closure (ops_ already copied) and leaves it empty. Most task closures hold only
    // handles and pointers, and moving those is a plain copy of bytes.
    void Relocate(InplaceFunction& other) noexcept {
        if (!ops_) return;
        if (ops_->move)
            ops_->move(storage_, other.storage_);
        else if (ops_->plainBytes)
            std::memcpy(storage_, other.storage_, ops_->plainBytes);
        other.ops_ = nullptr;
    }

    // Moves must not throw, or a failed move would leave two owners of one closure.
    template <class D>
    static constexpr bool kFitsInside = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                        std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static D& Inside(void* storage) { return *std::launder(reinterpret_cast<D*>(storage)); }
    template <class D>
    static D*& Outside(void* storage) { return *reinterpret_cast<D**>(storage); }

    template <class D>
    static constexpr bool kPlainBytes = std::is_trivially_copyable_v<D>;

    template <class D>
    static constexpr Ops kInsideOps = {
        [](void* s, Args&&... args) -> R { return std::invoke(Inside<D>(s), std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) D(Inside<D>(const_cast<void*>(from))); },
        kPlainBytes<D> ? nullptr
                       : +[](void* to, void* from) {
                             ::new (to) D(std::move(Inside<D>(from)));
                             Inside<D>(from).~D();
                         },
        kPlainBytes<D> ? nullptr : +[](void* s) { Inside<D>(s).~D(); },
        kPlainBytes<D> && !std::is_empty_v<D> ? sizeof(D) : 0,  // an empty closure has no bytes to carry
    };
    template <class D>
    static constexpr Ops kOutsideOps = {
        [](void* s, Args&&... args) -> R { return std::invoke(*Outside<D>(s), std::forward<Args>(args)...); },
        [](void* to, const void* from) { Outside<D>(to) = new D(*Outside<D>(const_cast<void*>(from))); },
        nullptr,  // the pointer is copied
        [](void* s) { delete Outside<D>(s); },
        sizeof(D*),
    };

    // An empty std::function or a null function pointer makes an empty InplaceFunction, as std::function does.
    template <class F>
    static bool IsEmptyCallable(const F& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            return f == nullptr;
        } else if constexpr (IsStdFunction<D>::value) {
            return !f;
        } else {
            return false;
        }
    }
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    void Reset() {
        if (ops_ && ops_->destroy) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace eng
