#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace kv {

// Data an element descriptor either owns (its own copy, freed with it) or
// borrows from the database record it was filled from (never freed by it).
// The owned flag outlives the data: clearing frees and nulls, the flag stays.
template <class T>
class RECORD_DATA {
public:
    RECORD_DATA() = default;
    RECORD_DATA(std::nullptr_t) {}
    RECORD_DATA(std::unique_ptr<T> owned) : owned_(std::move(owned)), data_(owned_.get()) {}
    RECORD_DATA(RECORD_DATA&& other)
    noexcept
        : owned_(std::move(other.owned_)), data_(std::exchange(other.data_, nullptr)),
          owns_(other.owns_) {}
    RECORD_DATA& operator=(RECORD_DATA&& other) noexcept {
        if (this != &other) {
            owned_ = std::move(other.owned_);
            data_ = std::exchange(other.data_, nullptr);
            owns_ = other.owns_;
        }
        return *this;
    }
    RECORD_DATA& operator=(std::unique_ptr<T> owned) {
        owned_ = std::move(owned);
        data_ = owned_.get();
        owns_ = true;
        return *this;
    }
    RECORD_DATA(const RECORD_DATA&) = delete;
    RECORD_DATA& operator=(const RECORD_DATA&) = delete;
    ~RECORD_DATA() = default;

    void Borrow(T* data) {
        owned_.reset();
        data_ = data;
        owns_ = false;
    }
    // Frees owned data; the flag is left as it was.
    void reset() {
        owned_.reset();
        data_ = nullptr;
    }
    // Takes the data over: owned from now on.
    void reset(T* owned) {
        owned_.reset(owned);
        data_ = owned;
        owns_ = true;
    }
    // Hands owned data over to a new owner; borrowed data is never given
    // away (null), callers copy it instead.
    T* release() {
        data_ = nullptr;
        return owned_.release();
    }

    bool owned() const { return owns_; }
    T* get() const { return data_; }
    T* operator->() const { return data_; }
    T& operator*() const { return *data_; }
    explicit operator bool() const { return data_ != nullptr; }
    friend bool operator==(const RECORD_DATA& a, std::nullptr_t) { return a.data_ == nullptr; }

private:
    std::unique_ptr<T> owned_;
    T* data_ = nullptr;
    bool owns_ = true;
};

} // namespace kv
