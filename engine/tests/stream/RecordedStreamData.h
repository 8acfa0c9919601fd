// The recorded stream and the engine's outputs expected for it, compiled into the test (the build makes
// the definitions from the robot seed corpus and recorded_stream.expected). Constant; any thread.
#pragma once

#include <string>
#include <vector>

namespace ZDEng::test {

// One recorded input: a seed of the robot fuzz target (its format is described in fuzz/robot_fuzz.cpp).
struct RecordedInput {
    std::string name;
    std::string bytes;
};

// The seeds in the order of their names, then "settings_command": the host command that switches every
// chore on.
const std::vector<RecordedInput>& recordedInputs();
// The text the test writes for the whole stream, as stored; empty when none is stored yet.
const std::string& recordedExpectation();

}  // namespace ZDEng::test
