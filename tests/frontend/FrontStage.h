#pragma once

// A stage for the front end's windows and loops on small configurations
// held in memory: the shell stage (null renderer, memory files, mouse, a
// clock the test steps, a recording UI-sound hook), the test font, a
// non-persistent profile store and the player's progress.

#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/ShellStage.h"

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

    // A configuration file from lines separated by "\n".
    iUIni* ini(const WString& path, const std::u16string& text)
    {
        std::u16string crlf;
        for (char16_t c : text) {
            if (c == u'\n')
                crlf += u'\r';
            crlf += c;
        }
        return addIni(path, crlf);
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
