#pragma once

// A stage for the front end's windows and loops on small configurations
// held in memory: the shell stage (null renderer, memory files, mouse, a
// clock the test steps, a recording UI-sound hook), the test font, a
// non-persistent profile store and the player's progress.

#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/ShellStage.h"
#include "ui/Control.h"

#include <memory>
#include <string>

namespace Fixtures
{
class FrontStage : public ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        addTestFont();
        prefs = std::make_unique<cPrefs>(false);
        progress = std::make_unique<cUserData>();
    }
    void TearDown() override
    {
        progress.reset();
        prefs.reset();
        ShellStage::TearDown();
    }

    // A configuration file from lines separated by "\n"; a file loaded
    // before is read again with the new text.
    iUIni* ini(const WString& path, const std::u16string& text)
    {
        std::u16string crlf;
        for (char16_t c : text) {
            if (c == u'\n')
                crlf += u'\r';
            crlf += c;
        }
        if (!files.fileExists(path))
            return addIni(path, crlf);
        files.putUTF16(path, crlf);
        resources->reload(path);
        return resources->getUIni(path);
    }

    // A button section of the test font's look: size and position.
    static std::u16string button(const std::u16string& section, const std::u16string& position)
    {
        return u"[" + section + u"]\nbutton_type = \"BUTTON\"\nsize = \"80, 30\"\nposition = \"" + position +
               u"\"\n";
    }

    // Clicks the control's centre.
    void click(UI::cControl* control)
    {
        const Vector2 at = control->getAbsolutePosition();
        pressFrame(int(at.x), int(at.y));
        releaseFrame(int(at.x), int(at.y));
    }

    // A player, made current.
    int addPlayer(const WString& name)
    {
        prefs->currentUser = prefs->addUser(name);
        return prefs->currentUser;
    }

    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
};
} // namespace Fixtures
