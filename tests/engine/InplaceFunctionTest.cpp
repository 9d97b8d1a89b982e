/*
 * Checks a callable wrapper with 32 bytes of inside space, using one closure that fits and one
 * that does not. Both capture a shared_ptr, so its use count shows exactly when a closure is
 * copied, moved or released. The parameterised tests run once for each kind of closure, and the
 * remaining ones cover empty sources and reference arguments.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "engine/InplaceFunction.h"

namespace {

using Small = eng::InplaceFunction<int(int), 32>;

// A closure bigger than the inside space is kept on the heap and must behave the same.
struct Big {
    // With 4-byte ints this takes 256 bytes, well over the 32 available. It is zeroed, so adding
    // pad[0] leaves the result the same as the small closure's.
    std::array<int, 64> pad{};
    std::shared_ptr<int> state;
    int operator()(int x) const { return x + *state + pad[0]; }
};

struct Closures : ::testing::TestWithParam<bool> {
    // Returns a callable reading a shared counter, small or big by the parameter.
    Small Make(const std::shared_ptr<int>& state) const {
        if (GetParam()) return Big{{}, state};
        return [state](int x) { return x + *state; };
    }
};

TEST_P(Closures, CopiesShareNothingButTheCapturedStateAndAllOfItIsReleased) {
    auto state = std::make_shared<int>(10);
    {
        Small f = Make(state);
        Small copy = f;
        // The three owners are state itself and the closures in f and copy.
        EXPECT_EQ(3, state.use_count());
        EXPECT_EQ(11, f(1));
        EXPECT_EQ(12, copy(2));

        Small moved = std::move(f);
        EXPECT_FALSE(f);  // NOLINT: a moved-from function is empty, as the task's swap relies on
        EXPECT_EQ(13, moved(3));
        // Still three: the move handed over f's closure without leaving an owner behind.
        EXPECT_EQ(3, state.use_count());

        copy = nullptr;
        EXPECT_EQ(2, state.use_count());
        moved = [](int x) { return -x; };
        EXPECT_EQ(1, state.use_count()) << "assigning a new callable releases the old closure";
        EXPECT_EQ(-4, moved(4));
    }
    EXPECT_EQ(1, state.use_count());
}

TEST_P(Closures, SwapExchangesCallablesOfEitherKind) {
    auto state = std::make_shared<int>(100);
    Small a = Make(state);
    Small b = [](int x) { return x * 2; };
    a.swap(b);
    EXPECT_EQ(10, a(5));
    EXPECT_EQ(105, b(5));
    Small empty;
    empty.swap(b);
    // Swapping with an empty function must move the callable across and leave the other side
    // empty.
    EXPECT_FALSE(b);
    EXPECT_EQ(106, empty(6));
}

INSTANTIATE_TEST_SUITE_P(InsideAndOnTheHeap, Closures, ::testing::Bool());

TEST(InplaceFunctionTest, EmptySourcesMakeAnEmptyFunctionThatThrowsWhenCalled) {
    std::function<int(int)> none;
    int (*nullPointer)(int) = nullptr;
    // A null std::function or function pointer must be recognised when it is wrapped; stored as an
    // ordinary callable, it would make f look set. The loop variable is a copy, so copying an
    // empty function is covered too.
    for (Small f : {Small(), Small(nullptr), Small(none), Small(nullPointer)}) {
        EXPECT_FALSE(f);
        EXPECT_THROW(f(1), std::bad_function_call);
    }
    Small wrapped = std::function<int(int)>([](int x) { return x + 1; });
    EXPECT_EQ(2, wrapped(1));
}

TEST(InplaceFunctionTest, ArgumentsPassedByReferenceReachTheCallable) {
    eng::InplaceFunction<void(int&)> bump = [](int& x) { ++x; };
    int value = 1;
    bump(value);
    bump(value);
    EXPECT_EQ(3, value);
}

}  // namespace
