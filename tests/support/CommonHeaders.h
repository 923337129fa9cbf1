#pragma once

// Precompiled once for every test program (CMakeLists.txt): GoogleTest, the
// standard headers the tests use most, and the engine headers that nearly
// every test reaches anyway. Parsing these took half of a test file's compile
// time. Nothing includes this file by hand; a test still names what it uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/FileManager.h"
#include "core/IniFiles.h"
#include "core/LogManager.h"
#include "core/Poly.h"
#include "core/Settings.h"
#include "core/Timer.h"
#include "core/UIni.h"
#include "platform/Files.h"
#include "platform/NullRenderDevice.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "ui/Control.h"
#include "ui/Panel.h"
