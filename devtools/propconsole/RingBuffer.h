#pragma once
// A fixed-capacity circular buffer. Pushing onto a full buffer overwrites
// the element at the other end, so it keeps the latest `Capacity` elements
// pushed at the back; pushing never allocates.
//
// Storage holds `Capacity` slots; the elements run from `_start` for `_size`
// slots, wrapping past the last slot to 0; `_end` is one past the back and
// equals `_start` when the buffer is empty or full.

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ADebugger {

// An argument is unusable; ParamName() names it.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string param)
        : std::invalid_argument(message), param_(std::move(param)) {}
    const std::string& ParamName() const { return param_; }

private:
    std::string param_;  // The parameter at fault.
};

// A required argument is missing.
class ArgumentNullError : public ArgumentError {
public:
    explicit ArgumentNullError(std::string param) : ArgumentError("Missing argument: " + param, param) {}
};

// The operation does not apply to the object's present state.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An index lies outside the elements held.
class IndexOutOfRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

template <class T>
class RingBuffer {
public:
    explicit RingBuffer(int capacity) : RingBuffer(capacity, std::vector<T>{}) {}
    RingBuffer(int capacity, const std::vector<T>& items) : RingBuffer(capacity, &items) {}
    // `items` null is refused like a missing argument.
    RingBuffer(int capacity, const std::vector<T>* items) {
        if (capacity < 1)
            throw ArgumentError("Circular buffer cannot have negative or zero capacity.", "capacity");
        if (items == nullptr) throw ArgumentNullError("items");
        if (items->size() > static_cast<std::size_t>(capacity))
            throw ArgumentError("Too many items to fit circular buffer", "items");
        _buffer.assign(static_cast<std::size_t>(capacity), T{});
        std::copy(items->begin(), items->end(), _buffer.begin());
        _size = static_cast<int>(items->size());
        _start = 0;
        _end = _size == capacity ? 0 : _size;
    }

    int Capacity() const { return static_cast<int>(_buffer.size()); }
    bool IsFull() const { return Size() == Capacity(); }
    bool IsEmpty() const { return Size() == 0; }
    int Size() const { return _size; }

    const T& Front() const {
        ThrowIfEmpty("Cannot access an empty buffer.");
        return _buffer[Slot(_start)];
    }
    const T& Back() const {
        ThrowIfEmpty("Cannot access an empty buffer.");
        return _buffer[Slot((_end != 0 ? _end : Capacity()) - 1)];
    }

    // Element `index` counted from the front.
    const T& operator[](int index) const { return _buffer[Slot(InternalIndex(index))]; }
    T& operator[](int index) { return _buffer[Slot(InternalIndex(index))]; }
    const T& At(int index) const { return (*this)[index]; }
    void Set(int index, T value) { (*this)[index] = std::move(value); }

    void PushBack(T item) {
        _buffer[Slot(_end)] = std::move(item);
        Increment(_end);
        if (IsFull())
            _start = _end;
        else
            ++_size;
    }
    void PushFront(T item) {
        Decrement(_start);
        _buffer[Slot(_start)] = std::move(item);
        if (IsFull())
            _end = _start;
        else
            ++_size;
    }
    void PopBack() {
        ThrowIfEmpty("Cannot take elements from an empty buffer.");
        Decrement(_end);
        _buffer[Slot(_end)] = T{};
        --_size;
    }
    void PopFront() {
        ThrowIfEmpty("Cannot take elements from an empty buffer.");
        _buffer[Slot(_start)] = T{};
        Increment(_start);
        --_size;
    }

    std::vector<T> ToArray() const {
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(_size));
        for (const T& v : *this)
            out.push_back(v);
        return out;
    }

    // Front to back: the run from `_start`, then (when the elements wrap)
    // the run from slot 0 up to `_end`.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const {
            return owner_->_buffer[owner_->Slot(owner_->Wrap(owner_->_start + step_))];
        }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            ++step_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++step_;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.step_ == b.step_;
        }

    private:
        friend class RingBuffer;
        const_iterator(const RingBuffer* owner, int step) : owner_(owner), step_(step) {}
        const RingBuffer* owner_ = nullptr;  // The buffer walked.
        int step_ = 0;                       // Elements from the front.
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _size); }

private:
    std::size_t Slot(int i) const { return static_cast<std::size_t>(i); }
    int Wrap(int i) const { return i >= Capacity() ? i - Capacity() : i; }
    void ThrowIfEmpty(const char* message) const {
        if (IsEmpty()) throw InvalidOperationError(message);
    }
    int InternalIndex(int index) const {
        if (IsEmpty())
            throw IndexOutOfRangeError("Cannot access index " + std::to_string(index) + ". Buffer is empty");
        if (index < 0 || index >= _size)
            throw IndexOutOfRangeError("Cannot access index " + std::to_string(index) + ". Buffer size is " +
                                       std::to_string(_size));
        return index < Capacity() - _start ? _start + index : index - (Capacity() - _start);
    }
    void Increment(int& i) const {
        if (++i == Capacity()) i = 0;
    }
    void Decrement(int& i) const {
        if (i == 0) i = Capacity();
        --i;
    }

    std::vector<T> _buffer;  // Fixed storage; its length is the capacity.
    int _start = 0;          // Slot of the front (oldest) element.
    int _end = 0;            // Slot one past the back (newest) element, wrapped to 0.
    int _size = 0;           // Elements held.
};

}  // namespace ADebugger
