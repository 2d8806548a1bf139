/*
 * Finds the real test data through environment variables and makes scratch folders that belong to
 * one process and one test.
 */
#include "testData.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

std::string sharedDataDir()
{
    const char* env = std::getenv("ORVO_TEST_DATA");
    // A variable set to an empty string counts as unset.
    std::string dir = (env && *env) ? env : ORVO_DEFAULT_TEST_DATA;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return "";
    return fs::canonical(dir, ec).string();
}

bool sharedDataRequired()
{
    const char* env = std::getenv("ORVO_REQUIRE_DATA");
    return env && std::string(env) == "1";
}

std::string sharedDataPath(const std::string& name)
{
    return sharedDataDir() + "/" + name;
}

std::string makeScratchDir(const std::string& name)
{
    // The process id keeps test programs running at the same time apart; a repeated name within
    // one process empties the earlier folder.
    fs::path dir = fs::temp_directory_path() / ("orvo-test-" + std::to_string(::getpid())) / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}

std::string currentTestName()
{
    // Needs a running test: current_test_info() is null outside one.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name;
}

std::string testScratchDir(const std::string& prefix)
{
    return makeScratchDir(prefix + currentTestName());
}
