/*
 * Keeps a window and the panels framing it moving as one. The constructor puts the header and the
 * fade in one list, dialogs can append to it, and later steps walk it. Depth is pushed to the
 * parts again after each change of the window's own, and a transition is passed to them before the
 * window starts its own.
 */
#include "hud/DialogWindow.h"

#include "hud/Decorations.h"
#include "hud/Header.h"
#include "ui/IncludedPass.h"

cDialogWindow::cDialogWindow(cComponent* parent) : cGamePanel(parent)
{
    m_header = new cHeader(this);
    m_fade = new cGamePanel(this);
    m_parts = {m_header, m_fade};
}

cDialogWindow::~cDialogWindow()
{
    hide();
    disable();
    deactivate();
}

void cDialogWindow::loadFrame(iUIni* ini)
{
    if (cIncludedPass::isRunning(this))
        return;
    m_header->loadUIni(ini, u"HEADER");
    m_fade->loadUIni(ini, u"FADE");
    // Last, so that whatever depth the two sections gave the parts, they end with the window's.
    followDepth();
}

bool cDialogWindow::loadDialog(iUIni* ini, const WString& section)
{
    if (cIncludedPass::isRunning(this)) {
        cGamePanel::loadUIni(ini, section);
        return false;
    }
    // The base call is qualified because dialogs override loadUIni to come here: a virtual call
    // would recurse without end.
    cGamePanel::loadUIni(ini, u"COMMON");
    loadFrame(ini);
    Decorations::loadDialogFamilies(ini, this);
    return true;
}

void cDialogWindow::pinShown(std::initializer_list<UI::cControl*> controls)
{
    for (UI::cControl* control : controls) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
}

void cDialogWindow::addFramePart(cGamePanel* part)
{
    if (part == nullptr)
        return;
    m_parts.push_back(part);
    followDepth();
}

void cDialogWindow::followDepth()
{
    for (cGamePanel* part : m_parts) {
        part->setUseParentDeep(true);
        part->setParentDeep(getAbsoluteDeep());
    }
}

void cDialogWindow::setDeep(float deep)
{
    cGamePanel::setDeep(deep);
    followDepth();
}

void cDialogWindow::setParentDeep(float deep)
{
    cGamePanel::setParentDeep(deep);
    followDepth();
}

void cDialogWindow::setUseParentDeep(bool use)
{
    cGamePanel::setUseParentDeep(use);
    followDepth();
}

void cDialogWindow::appear(bool withSound)
{
    // A call in the middle of a transition is dropped whole, so the parts never start without the
    // window.
    if (isVisible() || !isIdle())
        return;
    for (cGamePanel* part : m_parts) {
        // A part slower to disappear than the window froze half-way when the
        // window went inactive (an inactive window runs no child), and would
        // refuse to come back: its disappearing ends first.
        if (!part->isIdle())
            part->finishTransition();
        part->appear(false);
    }
    cGamePanel::appear(withSound);
}

void cDialogWindow::disappear(bool withSound)
{
    if (!isVisible() || !isIdle())
        return;
    // withSound reaches the window alone, so one closing asks for its sound once, however many
    // parts there are.
    for (cGamePanel* part : m_parts)
        part->disappear(false);
    cGamePanel::disappear(withSound);
}
