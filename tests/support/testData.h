// Where the tests find the real MR series, and how they skip without them.
#ifndef ORVO_TEST_DATA_H
#define ORVO_TEST_DATA_H

#include <string>

#include <gtest/gtest.h>

// The folder of real public series: $ORVO_TEST_DATA, else ../shared/data beside
// the project. Empty when neither exists.
std::string sharedDataDir();

// True when the environment demands the real data (CI): a missing folder fails.
bool sharedDataRequired();

// Full path of an entry of the shared data folder.
std::string sharedDataPath(const std::string& name);

// A scratch directory for one test, created empty under the system temp folder.
std::string makeScratchDir(const std::string& name);

// The name of the running test, fit for a file name ('/' of a parameterised
// test's name becomes '-').
std::string currentTestName();
// A scratch directory named `prefix` followed by the running test's name.
std::string testScratchDir(const std::string& prefix = "");

// Skips the current test with a clear message when the real data is absent,
// or fails it when the environment requires the data.
#define ORVO_REQUIRE_SHARED_DATA()                                                   \
    do {                                                                             \
        if (sharedDataDir().empty()) {                                               \
            if (sharedDataRequired())                                                \
                FAIL() << "real test data required but not found (ORVO_TEST_DATA)";  \
            GTEST_SKIP() << "real MR test data not found (../shared/data or "        \
                            "ORVO_TEST_DATA); skipping";                             \
        }                                                                            \
    } while (0)

#endif
