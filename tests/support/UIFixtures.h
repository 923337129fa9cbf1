#pragma once

// A headless stage for UI controls: settings, files held in memory, the
// renderer on the null device, texture resources and a log that records its
// lines. Controls drawn through the UI manager land as recorded draws whose
// vertices the tests read back.

#include "core/LogManager.h"
#include "core/UIni.h"
#include "platform/NullRenderDevice.h"
#include "render/Graphics.h"
#include "render/SpriteBatch.h"
#include "resources/ResourceManager.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Fixtures
{
// One frame of the UI pass: updateParams, then draw, for every visible
// control, back to front; with screenshot set the frame is kept for reading
// back.
void drawControls(iGraphics& graphics, bool screenshot = false);

class RecordingLog : public iLog
{
public:
    void write(int level, const WString& text) override { lines.emplace_back(level, toUTF8(text)); }
    std::vector<std::pair<int, std::string>> lines;
};

class RecordingLogs : public iLogManager
{
public:
    iLog* getLog(const WString&, bool) override { return &log; }
    RecordingLog log;
};

class UIStage : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A texture of w x h pixels of one colour, registered under the path.
    void addTexture(const WString& path, unsigned w, unsigned h, uint32_t argb = 0xFFFFFFFFu);
    // A configuration file (sections as UTF-16 text with CR LF line ends),
    // loaded in the resource manager under the path.
    iUIni* addIni(const WString& path, const std::u16string& text);

    // Runs the UI pass of one frame (updateParams, then draw, for every
    // visible control) and returns the device's draws.
    const std::vector<sRecordedDraw>& drawFrame();
    // The k-th vertex of a draw's range.
    static sSpriteVertex vertexAt(const sRecordedDraw& draw, size_t k);
    // Every sprite vertex of the frame, in the order they were written.
    std::vector<sSpriteVertex> frameVertices();

    cNullRenderDevice& device() { return *static_cast<cNullRenderDevice*>(graphics->getDevice()); }

    MemorySettings settings;
    MemoryFileManager files;
    RecordingLogs logs;
    void* window = nullptr;
    std::unique_ptr<cGraphics> graphics;
    std::unique_ptr<cResourceManager> resources;
};
} // namespace Fixtures
