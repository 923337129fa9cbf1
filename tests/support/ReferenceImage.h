#pragma once

// Reference images of rendering tests: RGBA PNG files under
// tests/fixtures/render/, written only when TK_UPDATE_REFERENCES=1 is set (look
// at them before keeping them) and otherwise compared within a small
// tolerance.

#include <cstdint>
#include <string>
#include <vector>

namespace Fixtures
{
bool readRgbaPng(const std::string& path, std::vector<uint8_t>& rgba, unsigned& w, unsigned& h);
bool writeRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, unsigned w, unsigned h);
// Compares (or, when asked, writes) the reference "<name>.png" with gtest
// assertions: colours within a few steps, at most one pixel in a thousand
// off. A failing picture is written next to the build as "<name>.actual.png".
void compareWithReference(const std::string& name, const std::vector<uint8_t>& rgba, unsigned w, unsigned h);
} // namespace Fixtures
