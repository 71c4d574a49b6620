// The test run's problems in the JSON of test and rename: one object per problem, its kind
// and its figures, e.g. {"kind":"name_too_long","bytes":260,"limit":255}.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/test_problems.h"

std::string JsonProblem(const TestProblem& problem);

// A JSON array of the problems with the given indices, in that order.
std::string JsonProblems(const std::vector<TestProblem>& problems,
                         const std::vector<std::size_t>& which);
