/*
 * Feeds mouse events to UI components frame by frame and logs what the buttons do. The move, press
 * and release helpers queue one event and then run frame. Callbacks and the sound hook are plain
 * functions without a user pointer, so they write to the static events and callers, which SetUp
 * empties for each test.
 */
#include "support/ButtonStage.h"

#include "resources/FontFile.h"
#include "ui/Button.h"
#include "ui/Component.h"
#include "ui/UIManager.h"

namespace Fixtures
{
std::vector<std::string> ButtonStage::events;
std::vector<cComponent*> ButtonStage::callers;

namespace
{
void recordSound(const WString& name)
{
    ButtonStage::events.push_back("sound " + toUTF8(name));
}

void processRoot(cComponent* root)
{
    root->process();
}
} // namespace

void ButtonStage::SetUp()
{
    UIStage::SetUp();
    events.clear();
    callers.clear();
    mouse = std::make_unique<MouseInput>(window);
    UI::cUIManager::setPlayUISoundFunc(&recordSound);
}

void ButtonStage::TearDown()
{
    // The hook is global and would go on writing to events after this test.
    UI::cUIManager::setPlayUISoundFunc(nullptr);
    mouse.reset();
    UIStage::TearDown();
}

void ButtonStage::frame()
{
    // Input goes first, so that components update with this frame's events and not the previous
    // ones.
    mouse->frame();
    cComponent::processHierarchy(&processRoot);
}

void ButtonStage::moveFrame(int x, int y)
{
    mouse->moveTo(x, y);
    frame();
}

void ButtonStage::pressFrame(int x, int y)
{
    mouse->press(x, y);
    frame();
}

void ButtonStage::releaseFrame(int x, int y)
{
    mouse->release(x, y);
    frame();
}

void ButtonStage::addTestFont()
{
    std::vector<FontFile::sGlyph> glyphs;
    for (char16_t c : std::u16string(u" ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        FontFile::sGlyph g;
        g.code = c;
        g.left = 0.0f;
        g.top = 0.0f;
        // Sizes are fractions of the 100 x 20 texture: 0.1 * 100 is 10 pixels wide, 1.0 * 20 is 20
        // high. All letters share the same area at the left edge.
        g.width = 0.1f;
        g.height = 1.0f;
        g.advance = 0.1f;
        glyphs.push_back(g);
    }
    files.put(u"fonts/test.tkf", FontFile::encode(glyphs, {}));
    resources->load(u"fonts/test.tkf", 0);
    addTexture(u"fonts/test.png", 100, 20);
    addTexture(u"fonts/test_hover.png", 100, 20);
}

void ButtonStage::onDown(cComponent* button)
{
    // Sounds go into events but not callers, so the two lists share indices only while no sound
    // has been recorded.
    events.push_back("down");
    callers.push_back(button);
}

void ButtonStage::onUp(cComponent* button)
{
    events.push_back("up");
    callers.push_back(button);
}

void ButtonStage::onClick(cComponent* button)
{
    events.push_back("click");
    callers.push_back(button);
}

void ButtonStage::recordCallbacks(UI::iButton& button)
{
    button.setOnDown(&onDown);
    button.setOnUp(&onUp);
    button.setOnClick(&onClick);
}
} // namespace Fixtures
