/*
 * Plays a cutscene as a row of stages, one at a time. The constructor picks the cutscene number,
 * builds the panels and buttons, and lets loadUIni create the stages and start the first. From
 * then on process watches the current stage and starts the following one once it has finished. The
 * buttons and Enter only act on the current stage and on m_current; a later process step draws the
 * consequences. m_current is an index into m_stages and equals their count when none is left to
 * play.
 */
#include "frontend/SceneLoop.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Input.h"
#include "core/StringUtils.h"
#include "core/WindowMessages.h"
#include "frontend/MenuMusic.h"
#include "frontend/Stage.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/AlignedPanel.h"
#include "shell/ConfigCheck.h"
#include "shell/Cursor.h"
#include "shell/Fade.h"
#include "shell/ProgramHost.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "ui/Button.h"

namespace
{
constexpr const char16_t* TEST_CUTSCENE = u"test_cutscene";
constexpr const char16_t* TEST_STAGE = u"test_cutscene_stage";

// The profile's text under the key read as a number; fallback without it.
int profileNumber(const char16_t* key, int fallback)
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(key))
        return fallback;
    int value = fallback;
    Utils::fromWString(value, prefs->get(key));
    return value;
}

bool hasTestCutscene()
{
    cPrefs* prefs = cPrefs::getInstance();
    return prefs != nullptr && prefs->hasKey(TEST_CUTSCENE);
}
} // namespace

int cSceneLoop::cutsceneToPlay()
{
    int number = 1;
    if (const cUserData* progress = cUserData::getInstance())
        number = progress->getCutscene();
    // The test number wins over the player's progress, and without either cutscene 1 plays:
    // progress 4 with the test text "7" gives 7.
    return profileNumber(TEST_CUTSCENE, number);
}

void cSceneLoop::collectResourceFolders(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    files->listFiles(out, u"Cutscenes", false);
    files->listFiles(out, u"Cutscenes/Icons", true);
    files->listFiles(out, u"Cutscenes/Common", true);
    // The folder number is padded to two digits, the config section's is not: cutscene 7 uses
    // "Cutscene07" here and "CUTSCENE_7" in the constructor.
    files->listFiles(out, u"Cutscenes/Cutscene" + Utils::stringFormat(u"%02d", cutsceneToPlay()), true);
}

cSceneLoop::cSceneLoop(cComponent* parent) : cComponent(parent)
{
    Fade::setBrightness(0.0f);
    if (cCursor* cursor = cCursor::getInstance()) {
        cursor->setKind(cCursor::NORMAL);
        cursor->show();
    }
    const WString section = u"CUTSCENE_" + Utils::toWString(cutsceneToPlay());

    iUIni* ini = Shell::requireConfig(CONFIG, {u"BUTTON_NEXT", u"BUTTON_SKIP", u"BASE_PANEL"});
    m_base_panel = new cAlignedPanel(this);
    m_next = UI::iButton::Create(ini, u"BUTTON_NEXT", m_base_panel);
    m_skip = UI::iButton::Create(ini, u"BUTTON_SKIP", m_base_panel);
    m_base_panel->loadUIni(ini, u"BASE_PANEL");
    m_left_frame = new cAlignedPanel(this);
    m_right_frame = new cAlignedPanel(this);
    m_left_frame->loadUIni(ini, u"LEFT_FRAME");
    m_right_frame->loadUIni(ini, u"RIGHT_FRAME");
    for (cComponent* component : {static_cast<cComponent*>(m_base_panel), static_cast<cComponent*>(m_left_frame),
                                  static_cast<cComponent*>(m_right_frame)}) {
        component->show();
        component->enable();
        component->activate();
    }
    for (UI::iButton* button : {m_next, m_skip}) {
        m_base_panel->pinChild(button, true);
        button->show();
        button->enable();
        button->activate();
    }
    m_next->setOnClick(&cSceneLoop::onNextClick);
    m_skip->setOnClick(&cSceneLoop::onSkipClick);

    // Has to come after the buttons are built, because loadUIni starts the first stage and hands
    // it m_next and m_skip.
    loadUIni(ini, section);

    Fade::setBrightness(255.0f);
    MenuMusic::play(cMusicPlayer::CUTSCENES);
    show();
    enable();
    activate();
}

cSceneLoop::~cSceneLoop()
{
    hide();
    disable();
    deactivate();
    if (cPrefs* prefs = cPrefs::getInstance()) {
        // The test keys are removed before the save below, so that the saved profile does not
        // carry them. With no user in the profile nothing is saved.
        prefs->removeKey(TEST_CUTSCENE);
        prefs->removeKey(TEST_STAGE);
        if (cUserData* progress = cUserData::getInstance(); progress != nullptr && !prefs->users.empty()) {
            progress->save();
            prefs->save();
        }
    }
    delete m_base_panel;
    m_base_panel = nullptr;
    // Both buttons were created under the base panel, so their pointers are dropped along with it.
    m_next = m_skip = nullptr;
    if (cCursor* cursor = cCursor::getInstance())
        cursor->hide();
    for (cStage* stage : m_stages)
        delete stage;
    m_stages.clear();
}

void cSceneLoop::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    auto addStage = [&](const WString& file) {
        auto* stage = new cStage(this, false);
        m_stages.push_back(stage);
        stage->loadFromFile(file);
    };
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs != nullptr && prefs->hasKey(TEST_STAGE)) {
        // A test stage of 3 loads "stage_3" alone, which then has index 0. If that entry is empty,
        // no stage is loaded.
        const WString file = ini->get(section, u"stage_" + Utils::toWString(profileNumber(TEST_STAGE, 0)));
        if (!file.empty())
            addStage(file);
    } else {
        for (int n = 1;; ++n) {
            const WString file = ini->get(section, u"stage_" + Utils::toWString(n));
            // A gap ends the list: with "stage_1", "stage_2" and "stage_4" only the first two are
            // played.
            if (file.empty())
                break;
            addStage(file);
        }
    }
    m_current = 0;
    if (!m_stages.empty())
        startStage();
}

void cSceneLoop::startStage()
{
    m_stages[m_current]->start(m_next, m_skip);
}

void cSceneLoop::process()
{
    if (!iGMProgramHost::current().isAppActive())
        return;
    // The base step comes first, so that an end asked for by next or skip can take effect in the
    // stage before m_current is tested.
    cComponent::process();

    const int count = static_cast<int>(m_stages.size());
    // True after skip has moved m_current past the last stage, and from the first step on when no
    // stage was loaded.
    if (m_current >= count) {
        endCutscene();
        return;
    }
    cStage* stage = m_stages[m_current];
    // isReady is false while an end request is pending, so the following stage waits until this
    // one has dealt with it.
    if (stage->isFinished() && stage->isReady()) {
        ++m_current;
        if (m_current < count)
            startStage();
        else
            endCutscene();
    }
}

void cSceneLoop::endCutscene()
{
    // A test cutscene plays again from its first stage; one without stages
    // has nothing to play again and ends.
    if (hasTestCutscene() && !m_stages.empty()) {
        // Every stage is reset, not just the first: each one played still counts as finished and
        // would otherwise be passed over at once.
        for (cStage* stage : m_stages)
            stage->restart();
        m_current = 0;
        startStage();
        return;
    }
    setFinished(true);
}

void cSceneLoop::next()
{
    if (m_current >= static_cast<int>(m_stages.size()))
        return;
    cStage* stage = m_stages[m_current];
    // With texts starting at 2, 5 and 9 s and 3 s elapsed, the first call jumps to 5, the second
    // to 9, and a third finds no later text and asks the stage to end.
    if (!stage->skipToNextText())
        stage->requestEnd();
}

void cSceneLoop::skip()
{
    if (m_current < static_cast<int>(m_stages.size()))
        m_stages[m_current]->requestEnd();
    // Makes the next process step call endCutscene without starting the remaining stages. The
    // current one was asked to end first, so that it still switches itself off.
    m_current = static_cast<int>(m_stages.size());
}

cSceneLoop* cSceneLoop::ownerOf(cComponent* control)
{
    // A click handler receives only the button, whose parent is the base panel and not the loop,
    // so the search climbs until it meets a cSceneLoop.
    for (cComponent* c = control; c != nullptr; c = c->getParent())
        if (auto* loop = dynamic_cast<cSceneLoop*>(c))
            return loop;
    return nullptr;
}

void cSceneLoop::onNextClick(cComponent* button)
{
    if (cSceneLoop* self = ownerOf(button))
        self->next();
}

void cSceneLoop::onSkipClick(cComponent* button)
{
    if (cSceneLoop* self = ownerOf(button))
        self->skip();
}

void cSceneLoop::onEnable()
{
    bind(keyPressed(DIK_RETURN), &cSceneLoop::onEnterKey, this);
}

void cSceneLoop::onDisable()
{
    unbind(keyPressed(DIK_RETURN), &cSceneLoop::onEnterKey, this);
}

void cSceneLoop::onEnterKey(cComponent* loop)
{
    auto* self = static_cast<cSceneLoop*>(loop);
    if (!self->isActive())
        return;
    // Alt+Enter is the full-screen switch.
    iInput* input = iInput::getInstance();
    if (input != nullptr && (input->isKeyDown(DIK_LMENU) || input->isKeyDown(DIK_RMENU)))
        return;
    self->next();
}
