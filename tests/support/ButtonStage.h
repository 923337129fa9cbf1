#pragma once

// A stage for buttons: the UI stage with the input service fed by mouse
// events, a UI-sound hook that records what it is asked to play, a test font
// whose every letter is 10 pixels wide, and a frame step that runs input and
// then the component update, as the engine's frame does.

#include "support/MouseInput.h"
#include "support/UIFixtures.h"

#include <memory>
#include <string>
#include <vector>

class cComponent;

namespace UI
{
class iButton;
}

namespace Fixtures
{
class ButtonStage : public UIStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Input (bindings of the events since the last frame), then the update of
    // every active root component.
    void frame();
    // The cursor moved to (x, y), then one frame.
    void moveFrame(int x, int y);
    void pressFrame(int x, int y);
    void releaseFrame(int x, int y);

    // A font of the letters A-Z and the space, each 10 px wide, with its
    // 100 x 20 texture, under "fonts/test.tkf" and "fonts/test.png"; a second
    // texture "fonts/test_hover.png" of the same size stands for another
    // state's font texture.
    void addTestFont();

    // The callbacks tests hand to buttons: each records its name and the
    // button it was called with.
    static void onDown(cComponent* button);
    static void onUp(cComponent* button);
    static void onClick(cComponent* button);
    // Hands the three recording callbacks to the button.
    static void recordCallbacks(UI::iButton& button);

    std::unique_ptr<MouseInput> mouse;

public:
    // "down", "up", "click" and "sound <name>", in the order they happened.
    static std::vector<std::string> events;
    static std::vector<cComponent*> callers;
};
} // namespace Fixtures
