/*
 * Builds a window's numbered decorations from its configuration. loadFamily creates one control
 * for each consecutive section, loads it, pins it to the window and switches it on;
 * loadDialogFamilies runs it for the prefixes dialogs share. The controls are made as children of
 * the window, and the caller gets back only a count.
 */
#include "hud/Decorations.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "hud/GIPalm.h"
#include "ui/IncludedPass.h"
#include "ui/Text.h"

namespace Decorations
{
int loadFamily(iUIni* ini, const WString& prefix, eKind kind, UI::cPanel* window, bool randomPhase)
{
    // A section pulled into the window by "ini" and "tag" brings its own
    // keys, not its file's numbered sections: the including file names the
    // parts it wants.
    if (ini == nullptr || window == nullptr || cIncludedPass::isRunning(window))
        return 0;
    int count = 0;
    // PALM_1, PALM_2 and PALM_4 build two palms, because the first missing number ends the family.
    for (int n = 1;; ++n) {
        const WString section = prefix + Utils::toWString(n);
        if (!ini->hasSection(section))
            break;
        UI::cControl* control = nullptr;
        if (kind == TEXT) {
            auto* text = new UI::cText(window);
            text->loadUIni(ini, section);
            control = text;
        } else {
            cGIPicture* picture = kind == PALM ? new cGIPalm(window) : new cGIPicture(window);
            picture->loadUIni(ini, section);
            // Set after loadUIni, so the random start is applied to a picture that already has its
            // configuration. Texts never reach this branch, whatever randomPhase says.
            if (randomPhase)
                picture->setProgress(Math::random());
            control = picture;
        }
        window->pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
        ++count;
    }
    return count;
}

void loadDialogFamilies(iUIni* ini, UI::cPanel* window)
{
    loadFamily(ini, u"PICTURE_", PICTURE, window, true);
    loadFamily(ini, u"LAMP_", PICTURE, window, true);
    loadFamily(ini, u"FLAG_", PICTURE, window, true);
    loadFamily(ini, u"PALM_", PALM, window, true);
    loadFamily(ini, u"TEXT_", TEXT, window, false);
}
} // namespace Decorations
