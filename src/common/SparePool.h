#pragma once
// Objects that are costly to set up (a decompressor, output rooms) kept between jobs: a job
// borrows one for as long as it runs, and the loan gives it back. The pool then holds as
// many as were ever borrowed at once, about one per thread at work.

#include <memory>
#include <mutex>
#include <new>
#include <vector>

template <typename T> class SparePool {
public:
    class Loan {
    public:
        Loan(SparePool& pool, std::unique_ptr<T> object) : pool(pool), object(std::move(object)) {}
        ~Loan() { pool.giveBack(std::move(object)); }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

        T& operator*() const { return *object; }
        T* operator->() const { return object.get(); }

    private:
        SparePool& pool;
        std::unique_ptr<T> object;
    };

    // A kept object, or a new one when every kept one is lent.
    Loan borrow() {
        std::unique_ptr<T> object;
        {
            std::lock_guard lock(mutex);
            if (!spare.empty()) {
                object = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!object) object = std::make_unique<T>();
        return Loan(*this, std::move(object));
    }

private:
    // Without memory to keep it, the object is freed instead.
    void giveBack(std::unique_ptr<T> object) noexcept {
        std::lock_guard lock(mutex);
        try {
            spare.push_back(std::move(object));
        } catch (const std::bad_alloc&) {
        }
    }

    std::mutex mutex; // guards `spare`
    std::vector<std::unique_ptr<T>> spare;
};
