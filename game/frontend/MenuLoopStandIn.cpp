/*
 * A small menu with one screen and a Quit button. The loop builds the screen, makes it appear,
 * shows the cursor and only then calls begin(). The button and the Escape key both end in the top
 * loop's quit confirmation, and reloadConfigs() finishes with code 6. It defines a cMenuLoop of
 * its own, so a program links either this or MenuLoop.cpp, not both.
 */
#include "frontend/MenuLoopStandIn.h"

#include "core/FileManager.h"
#include "core/Input.h"
#include "core/WindowMessages.h"
#include "shell/ConfigCheck.h"
#include "shell/Cursor.h"
#include "shell/GeneralLoop.h"
#include "ui/Button.h"

cMainScreen::cMainScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"SCREEN", u"BUTTON_QUIT"});
    loadUIni(ini, u"SCREEN");
    m_quit = UI::iButton::Create(ini, u"BUTTON_QUIT", this);
    m_quit->setOnClick(&cMainScreen::onQuit);
    pinChild(m_quit, true);
    hide();
}

void cMainScreen::showButtons(bool show)
{
    if (show)
        m_quit->show();
    else
        m_quit->hide();
}

void cMainScreen::onQuit(cComponent*)
{
    if (cGeneralLoop* top = cGeneralLoop::getInstance())
        top->showQuitConfirm();
}

cMenuLoop::cMenuLoop(cComponent* parent) : cPhaseStandIn(parent, 0.4f)
{
    // Cleared without being read, since this menu has no map to return to.
    if (cGeneralLoop* top = cGeneralLoop::getInstance())
        top->setReturnToMap(false);
    m_main_screen = new cMainScreen(this);
    m_main_screen->appear(false);
    if (cCursor* cursor = cCursor::getInstance()) {
        cursor->show();
        cursor->activate();
    }
    begin();
}

cMenuLoop::~cMenuLoop() = default;

void cMenuLoop::collectResourceGroups(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    for (const char16_t* folder : {u"Menu", u"Album", u"Trophy", u"Map"})
        files->listFiles(out, folder, true);
}

void cMenuLoop::reloadConfigs()
{
    finishWith(6);
}

void cMenuLoop::onEnable()
{
    // Bound only while the loop is enabled; onDisable() must unbind with the same key, handler and
    // object.
    bind(keyReleased(DIK_ESCAPE), &cMenuLoop::onEscape, this);
}

void cMenuLoop::onDisable()
{
    unbind(keyReleased(DIK_ESCAPE), &cMenuLoop::onEscape, this);
}

void cMenuLoop::onEscape(cComponent* loop)
{
    // Escape does nothing while the loop is enabled but not active.
    if (!loop->isActive())
        return;
    if (cGeneralLoop* top = cGeneralLoop::getInstance())
        top->showQuitConfirm();
}
