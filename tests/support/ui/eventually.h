// Waiting in a test until something has happened. The toolkit's QTRY_ macros report a miss
// only to the toolkit's own test runner: under GoogleTest a condition that never came true
// would let the test pass. These fail the test instead, naming the condition.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

// How long a condition may take before the test fails, as the toolkit's default.
inline constexpr int kEventuallyMs = 5000;

#define ASSERT_EVENTUALLY_WITHIN(condition, ms)                                                    \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, (ms)))               \
        << "never came true: " #condition

#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITHIN(condition, kEventuallyMs)
