// The array every game record lives in, and the engine's number and text
// arrays: sizing always gives fresh elements, one index reaches an element
// with a single wrap of a negative index, and an index still outside the
// array is a program fault that stops the game at once.
#pragma once

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

template <typename T>
class RecordArray {
public:
    // `block` is the capacity step: storage always leaves room beyond the
    // requested count (64 for most records, 8 for a few).
    RecordArray(const char* name, int block) : name_(name), block_(block) {}

    // Sizes to d1 x max(d2,1) x max(d3,1) x max(d4,1) fresh elements. Nothing
    // of the old contents survives. Storage that cannot be had (a count beyond
    // any number, or memory the system refuses) stops the program as an index
    // outside does.
    void size(EngineInt d1, EngineInt d2 = 0, EngineInt d3 = 0, EngineInt d4 = 0) {
        const long long s1 = d1 > 0 ? d1 : 0;
        long long n = s1;
        bool too_many = false;
        for (const EngineInt d : {d2, d3, d4})
            too_many |= __builtin_mul_overflow(n, std::max<long long>(d, 1), &n);
        long long c = 0;
        too_many = too_many || __builtin_add_overflow((n / block_) * block_, block_, &c);
        if (too_many || capacity_ < c || d1 < 1) {
            release();  // the old elements and their texts go first
            if (too_many || !obtain_storage(c)) storage_fault(d1, d2, d3, d4);
            capacity_ = c;
        } else {
            for (auto& element : storage_) element = T{};
        }
        has_storage_ = true;
        dims_ = d4 != 0 ? 4 : d3 != 0 ? 3 : d2 != 0 ? 2 : d1 > 0 ? 1 : 0;
        sizes_[0] = static_cast<EngineInt>(s1);
        sizes_[1] = d2;
        sizes_[2] = d3;
        sizes_[3] = d4;
    }

    // Element `index`; a negative index counts once from the end.
    T& at(EngineInt index) {
        long long i = index;
        if (i < 0) i += sizes_[0];
        if (i < 0 || !has_storage_ || i >= sizes_[0]) fault(index);
        return storage_[static_cast<size_t>(i)];
    }
    T& operator[](EngineInt index) { return at(index); }

    // Size of dimension 0..3; 0 for any other dimension.
    EngineInt extent(EngineInt dimension) const {
        return dimension >= 0 && dimension < 4 ? sizes_[dimension] : 0;
    }
    EngineInt capacity() const { return static_cast<EngineInt>(capacity_); }
    EngineInt dimensions() const { return dims_; }
    bool has_storage() const { return has_storage_; }
    const char* name() const { return name_; }

    // Releases everything: back to the empty array of before the first sizing.
    void release() {
        storage_.clear();
        storage_.shrink_to_fit();
        has_storage_ = false;
        capacity_ = 0;
        dims_ = 0;
        sizes_[0] = sizes_[1] = sizes_[2] = sizes_[3] = 0;
    }

    using Comparator = double (*)(T&, T&);

    // Sorts the whole array in place with the game's quicksort. The pivot is
    // whatever record stands at the range's end at each comparison, and the
    // upper scan moves toward it: the order of equal records follows from
    // those steps, and the hi-score ranking depends on it. With no comparator
    // (nullptr) the records' first numbers decide, lowest first: a record type
    // sorted so gives its first number through `first_number(const T&)`.
    void sort(Comparator compare) {
        const EngineInt n = extent(0);
        if (n < 2) return;
        quicksort(0, n - 1, compare);
    }

private:
    static int compare_records(T& a, T& b, Comparator compare) {
        if (!compare) {
            const double x = first_number(a), y = first_number(b);
            return x < y ? -1 : x > y ? 1 : 0;  // equal or unordered: neither goes first
        }
        return static_cast<int>(compare(a, b));  // results within (-1, 1) count as equal
    }

    void quicksort(EngineInt lo, EngineInt hi, Comparator compare) {
        EngineInt i = lo;
        EngineInt j = hi;
        do {
            while (compare_records(at(i), at(hi), compare) < 0) ++i;
            while (compare_records(at(j), at(hi), compare) > 0) ++j;
            if (i <= j) {
                std::swap(at(i), at(j));
                ++i;
                --j;
            }
        } while (i <= j);
        if (j > lo) quicksort(lo, j, compare);
        if (i < hi) quicksort(i, hi, compare);
    }

    // Storage for `count` fresh elements; false when the system refuses it.
    bool obtain_storage(long long count) {
        try {
            storage_.resize(static_cast<size_t>(count));
            return true;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {  // more than any vector can hold
        }
        return false;
    }

    [[noreturn]] void storage_fault(EngineInt d1, EngineInt d2, EngineInt d3, EngineInt d4) const {
        eng_fatal_error(std::string("array '") + name_ + "' cannot get storage for sizes " +
                            std::to_string(d1) + ", " + std::to_string(d2) + ", " + std::to_string(d3) +
                            ", " + std::to_string(d4),
                        7);
    }

    [[noreturn]] void fault(EngineInt index) const {
        eng_fatal_error(std::string("array '") + name_ + "' has no element " + std::to_string(index) +
                            " (size " + std::to_string(sizes_[0]) + ")",
                        9);
    }

    const char* name_;
    long long block_;
    std::vector<T> storage_;
    bool has_storage_ = false;
    long long capacity_ = 0;
    EngineInt dims_ = 0;
    EngineInt sizes_[4] = {0, 0, 0, 0};
};

// The engine's arrays of plain numbers (capacity block 8) and texts (64).
using NumberArray = RecordArray<double>;
using StringArray = RecordArray<std::string>;

inline void eng_size_number_array(NumberArray& a, EngineInt d1, EngineInt d2 = 0, EngineInt d3 = 0,
                                  EngineInt d4 = 0) {
    a.size(d1, d2, d3, d4);
}
inline void eng_size_string_array(StringArray& a, EngineInt d1, EngineInt d2 = 0, EngineInt d3 = 0,
                                  EngineInt d4 = 0) {
    a.size(d1, d2, d3, d4);
}
inline std::string& eng_string_array_at(StringArray& a, EngineInt index) { return a.at(index); }
