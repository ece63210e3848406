// Record arrays: sizing with its capacity blocks and fresh elements, the one
// wrap of a negative index, the stop on an index still outside or on storage
// that cannot be had (one line on stderr, the settings written, a failing exit
// code), and the game's quicksort with the order it gives equal records, which
// the hi-score ranking relies on.
#include "game/records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/record_array.h"
#include "tests/support/fake_device.h"

namespace {

struct Tagged {
    double key = 0;
    std::string tag;
};

double first_number(const Tagged& t) {
    return t.key;
}

int comparisons = 0;

double by_key(Tagged& a, Tagged& b) {
    ++comparisons;
    return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
}

// The plain difference: anything between -1 and 1 counts as equal.
double key_difference(Tagged& a, Tagged& b) {
    ++comparisons;
    return a.key - b.key;
}

RecordArray<Tagged> make_array(const std::vector<double>& keys, const char* name = "records") {
    RecordArray<Tagged> a(name, 64);
    a.size(static_cast<EngineInt>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        a.at(static_cast<EngineInt>(i)).key = keys[i];
        a.at(static_cast<EngineInt>(i)).tag = std::string(1, static_cast<char>('a' + i));
    }
    return a;
}

std::string tags(RecordArray<Tagged>& a) {
    std::string out;
    for (EngineInt i = 0; i < a.extent(0); ++i) out += a.at(i).tag;
    return out;
}

// ---- sizing

struct SizingCase {
    const char* label;
    EngineInt d1, d2, d3, d4, block;
    EngineInt first_size, capacity, dimensions;
};

class SizingTest : public ::testing::TestWithParam<SizingCase> {};

TEST_P(SizingTest, CapacityIsOneBlockBeyondTheCount) {
    const SizingCase& c = GetParam();
    RecordArray<Tagged> a("records", c.block);
    a.size(c.d1, c.d2, c.d3, c.d4);
    EXPECT_EQ(a.extent(0), c.first_size);
    EXPECT_EQ(a.extent(1), c.d2);
    EXPECT_EQ(a.extent(2), c.d3);
    EXPECT_EQ(a.extent(3), c.d4);
    EXPECT_EQ(a.extent(4), 0);
    EXPECT_EQ(a.extent(-1), 0);
    EXPECT_EQ(a.capacity(), c.capacity);
    EXPECT_EQ(a.dimensions(), c.dimensions);
    EXPECT_TRUE(a.has_storage());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SizingTest,
    ::testing::Values(SizingCase{"zero", 0, 0, 0, 0, 64, 0, 64, 0},
                      SizingCase{"negative", -3, 0, 0, 0, 64, 0, 64, 0},
                      SizingCase{"one", 1, 0, 0, 0, 8, 1, 8, 1},
                      SizingCase{"full_block", 64, 0, 0, 0, 64, 64, 128, 1},
                      SizingCase{"gems", 175, 0, 0, 0, 64, 175, 192, 1},
                      SizingCase{"numbers", 26, 0, 0, 0, 8, 26, 32, 1},
                      SizingCase{"two_dimensions", 2, 3, 0, 0, 8, 2, 8, 2},
                      SizingCase{"fourth_only", 5, 0, 0, 2, 8, 5, 16, 4}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RecordArrayTest, SizingAgainGivesFreshElementsAndKeepsTheLargerStorage) {
    RecordArray<Tagged> a = make_array({3, 1, 2, 5, 4});
    a.size(5);  // same count: the storage is kept, every element made fresh
    for (EngineInt i = 0; i < 5; ++i) {
        EXPECT_EQ(a.at(i).key, 0) << i;
        EXPECT_EQ(a.at(i).tag, "") << i;
    }
    RecordArray<Tagged> b("records", 64);
    b.size(175);
    b.at(9).tag = "old";
    b.size(10);
    EXPECT_EQ(b.capacity(), 192);
    EXPECT_EQ(b.extent(0), 10);
    EXPECT_EQ(b.at(9).tag, "");
    b.size(0);  // below one: new storage of one block
    EXPECT_EQ(b.capacity(), 64);
    EXPECT_EQ(b.extent(0), 0);
}

// ---- element access

struct AccessCase {
    const char* label;
    EngineInt index;
    const char* element;  // tag reached
};

class AccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessTest, NegativeIndexWrapsOnce) {
    RecordArray<Tagged> a = make_array({0, 1, 2, 3, 4});  // tags a..e
    EXPECT_EQ(a.at(GetParam().index).tag, GetParam().element);
}

INSTANTIATE_TEST_SUITE_P(InRange, AccessTest,
                         ::testing::Values(AccessCase{"first", 0, "a"}, AccessCase{"last", 4, "e"},
                                           AccessCase{"minus_one", -1, "e"},
                                           AccessCase{"minus_size", -5, "a"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A device that ends the process for real, so a death test sees the exit code.
class ExitingDevice : public FakeDevice {
public:
    [[noreturn]] void end_program(int exit_code) override {
        std::fflush(nullptr);
        ::_exit(exit_code);
    }
};

struct FaultCase {
    const char* label;
    EngineInt size;  // -1: never sized
    EngineInt index;
};

// Runs `fault` in a child process with a setting changed in memory: the
// program must stop with exit code 70 and `expected_line` alone on stderr,
// and the changed setting must have reached the disk.
void expect_stop_with_settings_written(const std::function<void()>& fault, const std::string& expected_line) {
    const std::string settings = std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/tovalen.ini";
    EXPECT_EXIT(
        {
            ExitingDevice exiting;
            eng_install_device(&exiting);
            eng_config_open(settings);
            eng_config_write("Audio", "Sound", "0.3");
            fault();
            std::fputs("went on after the fault\n", stderr);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(70), expected_line);
    std::ifstream in(settings, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Audio]\r\nSound=0.3\r\n");
}

class AccessFaultDeathTest : public FakeDeviceTest, public ::testing::WithParamInterface<FaultCase> {};

// An index outside is a fault of the game: it must not pass as a normal end
// (code 0) nor go unnoticed, and the player's settings must not be lost.
TEST_P(AccessFaultDeathTest, StopsWithOneLineTheSettingsWrittenAndAFailingCode) {
    const FaultCase& c = GetParam();
    expect_stop_with_settings_written(
        [&] {
            RecordArray<Tagged> gems("gems", 64);
            if (c.size >= 0) gems.size(c.size);
            gems.at(c.index).tag = "written";
        },
        "^tovalen: fatal: array 'gems' has no element " + std::to_string(c.index) + " \\(size " +
            std::to_string(std::max(c.size, 0)) + "\\)\n$");
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, AccessFaultDeathTest,
                         ::testing::Values(FaultCase{"minus_six_of_five", 5, -6}, FaultCase{"five_of_five", 5, 5},
                                           FaultCase{"far_below", 5, -2147483647 - 1},
                                           FaultCase{"sized_to_zero", 0, 0},
                                           FaultCase{"never_sized", -1, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// A record whose storage the system refuses while `refuse_storage` is set.
bool refuse_storage = false;
struct Refused {
    double key = 0;
    Refused() {
        if (refuse_storage) throw std::bad_alloc();
    }
};

struct StorageCase {
    const char* label;
    EngineInt d1, d2, d3, d4;
    bool refused;
};

class StorageFaultDeathTest : public FakeDeviceTest, public ::testing::WithParamInterface<StorageCase> {};

// Storage that cannot be had ends the program like an index fault: one line,
// the settings written, a failing code, never an abort that loses them.
TEST_P(StorageFaultDeathTest, StopsWithOneLineTheSettingsWrittenAndAFailingCode) {
    const StorageCase& c = GetParam();
    expect_stop_with_settings_written(
        [&] {
            RecordArray<Refused> gems("gems", 64);
            gems.size(5);
            refuse_storage = c.refused;
            gems.size(c.d1, c.d2, c.d3, c.d4);
        },
        "^tovalen: fatal: array 'gems' cannot get storage for sizes " + std::to_string(c.d1) + ", " +
            std::to_string(c.d2) + ", " + std::to_string(c.d3) + ", " + std::to_string(c.d4) + "\n$");
}

INSTANTIATE_TEST_SUITE_P(
    NoStorage, StorageFaultDeathTest,
    ::testing::Values(StorageCase{"refused_by_the_system", 175, 0, 0, 0, true},
                      StorageCase{"beyond_any_storage", 2147483647, 2147483647, 0, 0, false},
                      StorageCase{"beyond_any_count", 2147483647, 2147483647, 2147483647, 2147483647, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NumberAndTextArrayTest, FollowTheSameRules) {
    NumberArray numbers("drop_order", 8);
    eng_size_number_array(numbers, 26);
    EXPECT_EQ(numbers.capacity(), 32);
    numbers.at(25) = 7;
    EXPECT_EQ(numbers.at(-1), 7);
    StringArray letters("name_letters", 64);
    eng_size_string_array(letters, 50);
    EXPECT_EQ(letters.capacity(), 64);
    eng_string_array_at(letters, -50) = "A";
    EXPECT_EQ(letters.at(0), "A");
}

// ---- sorting

struct OrderCase {
    const char* label;
    std::vector<double> keys;  // tagged a, b, c, ... in input order
    const char* order;         // tags after the sort
};

class SortOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Without a comparator the records' first numbers decide, in the same steps.
TEST_P(SortOrderTest, EqualRecordsComeOutInTheGamesOrder) {
    for (RecordArray<Tagged>::Comparator compare :
         {&by_key, static_cast<RecordArray<Tagged>::Comparator>(nullptr)}) {
        RecordArray<Tagged> a = make_array(GetParam().keys);
        a.sort(compare);
        EXPECT_EQ(tags(a), GetParam().order) << (compare ? "by key" : "no comparator");
    }
}

INSTANTIATE_TEST_SUITE_P(StatedOrders, SortOrderTest,
                         ::testing::Values(OrderCase{"two_equal_exchange", {1, 1}, "ba"},
                                           OrderCase{"three_equal_reverse", {1, 1, 1}, "cba"},
                                           OrderCase{"two_one_two", {2, 1, 2}, "bca"},
                                           OrderCase{"one_zero_one_zero", {1, 0, 1, 0}, "bdca"},
                                           OrderCase{"two_in_order_stay", {1, 2}, "ab"},
                                           OrderCase{"two_reversed", {2, 1}, "ba"},
                                           OrderCase{"unordered_counts_as_equal", {std::nan(""), 1}, "ba"},
                                           OrderCase{"five_mixed", {3, -1, 2.5, 0, 3}, "bdcea"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A game record sorted without a comparator goes by its first field, and
// every field and text moves with it.
TEST(RecordArraySortTest, WithoutAComparatorGameRecordsGoByTheirFirstNumber) {
    RecordArray<HiScoreEntry> scores("hiscores", 64);
    scores.size(3);
    for (EngineInt i = 0; i < 3; ++i) {
        scores.at(i).score = 30 - 10 * ((i + 1) % 3);  // 20, 10, 30
        scores.at(i).level = 9 - scores.at(i).score / 10;
        scores.at(i).player_name = "P" + std::to_string(static_cast<int>(scores.at(i).score));
    }
    scores.sort(nullptr);
    for (EngineInt i = 0; i < 3; ++i) {
        EXPECT_EQ(scores.at(i).score, 10 * (i + 1));
        EXPECT_EQ(scores.at(i).level, 8 - i);
        EXPECT_EQ(scores.at(i).player_name, "P" + std::to_string(10 * (i + 1)));
    }
    RecordArray<GemPoint> chain("gem_chain", 64);
    chain.size(3);
    chain.at(0) = GemPoint{5, 1, 16, 16, 1};
    chain.at(2) = GemPoint{2, 3, 16, 16, 3};
    chain.sort(nullptr);
    EXPECT_EQ(chain.at(0).row_pos, 0);
    EXPECT_EQ(chain.at(1).gem_index, 3);
    EXPECT_EQ(chain.at(2).gem_index, 1);
}

TEST(RecordArraySortTest, NoRecordOrOneRecordCallsNoComparator) {
    for (EngineInt n : {0, 1}) {
        RecordArray<Tagged> a("records", 64);
        a.size(n);
        comparisons = 0;
        a.sort(by_key);
        EXPECT_EQ(comparisons, 0) << n;
    }
    RecordArray<Tagged> never_sized("records", 64);
    never_sized.sort(by_key);
    EXPECT_EQ(comparisons, 0);
}

TEST(RecordArraySortTest, ComparatorResultIsTruncatedTowardZero) {
    // Keys 0.5 apart differ by less than one: equal, so the two change places.
    RecordArray<Tagged> a = make_array({1.5, 1.0});
    a.sort(key_difference);
    EXPECT_EQ(tags(a), "ba");
    RecordArray<Tagged> b = make_array({1.0, 1.5});
    b.sort(key_difference);
    EXPECT_EQ(tags(b), "ba");
    RecordArray<Tagged> c = make_array({3, 1});
    c.sort(key_difference);
    EXPECT_EQ(tags(c), "ba");
}

// A second reading of the game's partition steps, on plain positions, to
// check the order of equal keys in random inputs.
void model_quicksort(std::vector<Tagged>& v, int lo, int hi) {
    auto cmp = [&](int x, int y) { return static_cast<int>(by_key(v[x], v[y])); };
    int i = lo, j = hi;
    for (;;) {
        while (cmp(i, hi) < 0) ++i;
        while (cmp(j, hi) > 0) ++j;
        if (i <= j) std::swap(v[i++], v[j--]);
        if (i > j) break;
    }
    if (j > lo) model_quicksort(v, lo, j);
    if (i < hi) model_quicksort(v, i, hi);
}

TEST(RecordArraySortTest, RandomInputsAgreeWithAReferenceSort) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + static_cast<int>(rng() % 49);  // the game sorts at most 50
        const int distinct = 1 + static_cast<int>(rng() % 8);
        std::vector<double> keys(n);
        for (double& k : keys) k = static_cast<double>(rng() % distinct);
        RecordArray<Tagged> a = make_array(keys);
        std::vector<Tagged> model;
        for (EngineInt i = 0; i < n; ++i) {
            a.at(i).tag = std::to_string(i);
            model.push_back(a.at(i));
        }
        a.sort(by_key);

        std::vector<double> sorted_keys = keys;
        std::sort(sorted_keys.begin(), sorted_keys.end());
        model_quicksort(model, 0, n - 1);
        std::vector<std::string> tags_seen;
        for (EngineInt i = 0; i < n; ++i) {
            ASSERT_EQ(a.at(i).key, sorted_keys[i]) << "round " << round << " position " << i;
            ASSERT_EQ(a.at(i).tag, model[i].tag) << "round " << round << " position " << i;
            tags_seen.push_back(a.at(i).tag);
        }
        std::sort(tags_seen.begin(), tags_seen.end());
        EXPECT_EQ(std::adjacent_find(tags_seen.begin(), tags_seen.end()), tags_seen.end())
            << "every record once, round " << round;
    }
}

TEST(RecordArraySortTest, OrderedAndReversedFiftySortWithTextsMovingWithTheirRecords) {
    for (bool reversed : {false, true}) {
        std::vector<double> keys(50);
        for (int i = 0; i < 50; ++i) keys[i] = reversed ? 49 - i : i;
        RecordArray<Tagged> a = make_array(keys);
        for (EngineInt i = 0; i < 50; ++i) a.at(i).tag = "key " + std::to_string(static_cast<int>(a.at(i).key));
        a.sort(by_key);
        for (EngineInt i = 0; i < 50; ++i) {
            EXPECT_EQ(a.at(i).key, i);
            EXPECT_EQ(a.at(i).tag, "key " + std::to_string(i));
        }
    }
}

}  // namespace
