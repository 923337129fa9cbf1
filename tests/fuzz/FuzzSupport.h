#pragma once

// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput,
// calls Fuzz::prepare() first and runs its parser inside Fuzz::run: the
// engine's own error (Debug::Exception) is a fine answer to bad data;
// anything else (another exception, a crash, a sanitizer report, a hang)
// fails the run.

#include "core/Exception.h"
#include "core/WString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz
{
// Once per process: errors are thrown (never a dialog and an exit), logs go
// nowhere and no crash report is written for each error.
void prepare();

template <class F>
void run(F&& parse)
{
    try {
        parse();
    } catch (const Debug::Exception&) {
    }
}

// The one file the file manager (in memory) serves until the next call: the
// loaders that read through the file manager read these bytes.
void setFile(const WString& path, const uint8_t* data, size_t size);

// The bytes as text: UTF-16LE code units (an odd last byte is dropped), and
// UTF-8 as the engine reads it.
WString utf16(const uint8_t* data, size_t size);
WString utf8(const uint8_t* data, size_t size);

// Stops the run when the condition a parser promises does not hold.
void check(bool condition, const char* what);
} // namespace Fuzz
