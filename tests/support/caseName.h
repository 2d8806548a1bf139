// Names a parameterised test's instance after its case's `name`, so that a
// failure reads Suite/Test.Name/CaseName rather than a number.
#ifndef ORVO_TEST_CASE_NAME_H
#define ORVO_TEST_CASE_NAME_H

#include <string>

#include <gtest/gtest.h>

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

#endif
