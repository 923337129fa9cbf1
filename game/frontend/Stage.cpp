/*
 * Loads a timed scene of pictures, texts and sound cues from a file and steps it on menu time.
 * loadFromFile fills the stage and leaves it switched off; start switches it on and makes the
 * first step. process adds each tick to m_elapsed, which decides when the duration has passed, and
 * acts on the two flags that start and requestEnd leave for it. restart and skipToNextText set
 * m_elapsed together with the clocks of the pictures and texts, which must stay in step with it.
 */
#include "frontend/Stage.h"

#include "core/Color.h"
#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Point2.h"
#include "core/UIni.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "shell/GameLog.h"
#include "shell/PanelFX.h"
#include "shell/Switch.h"
#include "shell/TextFX.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <limits>

namespace
{
// Text start times from here on count as "never".
constexpr float NEVER = 100000000.0f;

} // namespace

cStage::cStage(cComponent* parent, bool persistent) : cAlignedPanel(parent), m_persistent(persistent)
{
}

cStage::~cStage()
{
    Shell::switchOff(this);
}

void cStage::loadFromFile(const WString& path)
{
    iResourceManager* resources = iResourceManager::getInstance();
    iUIni* ini = resources != nullptr ? resources->getUIni(path) : nullptr;
    // Without its file the stage stays empty with a duration of 0; one that is not persistent then
    // finishes during start.
    if (ini == nullptr)
        return;
    setAlign(NORMALIZED, NORMALIZED);
    cAlignedPanel::loadUIni(ini, u"BASE_PANEL");

    Utils::fromWString(m_duration, ini->get(u"COMMON", u"duration"));
    Utils::fromWString(m_next_button, ini->get(u"COMMON", u"next_button"));
    Utils::fromWString(m_skip_button, ini->get(u"COMMON", u"skip_button"));
    // Must be read before the pictures and texts are built, since both add m_deep to their own
    // depth.
    Utils::fromWString(m_deep, ini->get(u"COMMON", u"deep"));

    try {
        loadPictures(ini);
    } catch (...) {
        // Logged here because loadPictures does not know the path; the exception then travels on
        // to the caller.
        GameLog::write(LOG_ERROR, u"cStage: the pictures of " + path + u" hang on pictures that cannot be built");
        throw;
    }

    for (int n = 1;; ++n) {
        const WString section = u"TEXT_" + Utils::toWString(n);
        // The first number without a string ends the list, so a gap in the numbering hides the
        // texts after it.
        if (ini->get(section, u"string").empty())
            break;
        auto* text = new cTextFX(this);
        text->loadUIni(ini, section);
        // The stage's depth lifts its texts with its pictures: a caption
        // stays in front of the strip it is written on.
        text->setDeep(text->getDeep() + m_deep);
        pinChild(text, true);
        m_texts.push_back(text);
    }

    for (int n = 1;; ++n) {
        const WString section = u"SOUND_" + Utils::toWString(n);
        const WString name = ini->get(section, u"name");
        if (name.empty())
            break;
        float start = 0.0f;
        Utils::fromWString(start, ini->get(section, u"time_start"));
        // The three sound vectors grow together: one index stands for the same cue in each.
        m_sound_names.push_back(name);
        m_sound_times.push_back(start);
        m_sound_fired.push_back(false);
    }

    Shell::switchOff(this);
}

void cStage::loadPictures(iUIni* ini)
{
    size_t count = 0;
    while (ini->hasSection(u"PICTURE_" + Utils::toWString(static_cast<int>(count) + 1)))
        ++count;
    std::vector<bool> built(count, false);
    size_t done = 0;
    // Each pass builds the pictures whose parent already exists, so a parent may have a higher
    // number than its child. If PICTURE_1 hangs on PICTURE_2, the first pass leaves out 1 and
    // builds 2, and the second pass builds 1.
    while (done < count) {
        size_t before = done;
        for (size_t i = 0; i < count; ++i) {
            if (built[i])
                continue;
            const WString section = u"PICTURE_" + Utils::toWString(static_cast<int>(i) + 1);
            const WString parentName = ini->get(section, u"parent");
            Vector2 size;
            if (parentName.empty()) {
                cPanelFX* panel = createPicture(ini, section, this, size);
                pinChild(panel, true);
                m_pictures.push_back(panel);
            } else {
                const auto found = std::find(m_picture_sections.begin(), m_picture_sections.end(), parentName);
                if (found == m_picture_sections.end())
                    continue;
                const size_t p = static_cast<size_t>(found - m_picture_sections.begin());
                cPanelFX* parent = m_pictures[p];
                const Vector2 parentSize = m_picture_sizes[p];
                cPanelFX* panel = createPicture(ini, section, parent, size);
                parent->pinChild(panel, false);
                // Half the parent's texture size, negated: a parent of 200 by 100 pixels gives
                // (-100, -50).
                panel->setOffset(parentSize * -0.5f);
                m_pictures.push_back(panel);
            }
            // Filled in step with m_pictures, so that one index finds a picture's panel, section
            // and size. The order is that of building, which can differ from the section numbers.
            m_picture_sections.push_back(section);
            m_picture_sizes.push_back(size);
            built[i] = true;
            ++done;
        }
        // A whole pass without a new picture means the rest wait for each other or for a section
        // that does not exist, and further passes would change nothing.
        if (done == before)
            Debug::raiseText(u"Bad cutscene INI format");
    }
}

cPanelFX* cStage::createPicture(iUIni* ini, const WString& section, cComponent* parent, Vector2& size)
{
    auto* panel = new cPanelFX(parent);
    panel->loadUIni(ini, section);
    panel->hide();

    auto* picture = new UI::cPicture(panel);
    const WString texture = ini->get(section, u"picture");
    if (!texture.empty())
        picture->setTextureName(texture, 0);
    picture->setRenderFlag(iGraphics::RF_USE_FILTERING, true);
    bool overlay = false;
    Utils::fromWString(overlay, ini->get(section, u"overlay"));
    picture->setRenderFlag(iGraphics::RF_OVERLAY, overlay);
    Shell::switchOn(picture);

    panel->setDeep(panel->getDeep() + m_deep);
    panel->pinChild(picture, true);

    // Stays zero without a texture, and pictures hung on this one then get a zero offset.
    size = Vector2(0.0f, 0.0f);
    if (iTexture* t = picture->getTexture(0)) {
        const Point2& pixels = t->getSize();
        size = Vector2(static_cast<float>(pixels.x), static_cast<float>(pixels.y));
    }
    return panel;
}

void cStage::start(UI::iButton* nextButton, UI::iButton* skipButton)
{
    if (!m_persistent) {
        // Holds isReady false until the process call below clears it. An end request left from
        // before is dropped.
        m_just_started = true;
        m_end_requested = false;
    }
    Shell::switchOn(this);
    Shell::setShownAndUsable(nextButton, m_next_button);
    Shell::setShownAndUsable(skipButton, m_skip_button);
    process();
}

void cStage::process()
{
    m_elapsed += getTickTimeMenu();
    if (m_elapsed >= m_duration) {
        if (m_persistent) {
            setFinished(true);
        } else {
            // With the first flag cleared, the check below reaches end in this same step, even in
            // the one made by start. At a duration of 5, 4.98 s elapsed and a tick of 0.03 give
            // 5.01, and the stage ends now.
            m_just_started = false;
            m_end_requested = true;
        }
    }
    if (m_just_started)
        m_just_started = false;
    else if (m_end_requested)
        end();

    for (size_t i = 0; i < m_sound_names.size(); ++i) {
        if (m_sound_times[i] < m_elapsed && !m_sound_fired[i]) {
            m_sound_fired[i] = true;
            UI::cUIManager::getPlayUISoundFunc()(m_sound_names[i]);
        }
    }

    UI::cPanel::process();
    // Set after the panel step, so that each picture leaves process with a white, opaque parent
    // colour.
    for (cPanelFX* picture : m_pictures)
        picture->setParentColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void cStage::end()
{
    m_end_requested = false;
    std::fill(m_sound_fired.begin(), m_sound_fired.end(), false);
    setFinished(true);
    Shell::switchOff(this);
}

void cStage::requestEnd()
{
    // If this flag stayed set, the next step would only clear it and the end would come one step
    // later.
    m_just_started = false;
    m_end_requested = true;
}

void cStage::restart()
{
    // Resets the clocks and texts but does not switch the stage itself on; one that has ended
    // needs start as well.
    setFinished(false);
    m_elapsed = 0.0f;
    for (cPanelFX* picture : m_pictures)
        picture->setTime(0.0f);
    for (cTextFX* text : m_texts) {
        text->setTimelineTime(0.0f);
        Shell::switchOn(text);
        text->setAlpha(0.0f);
        text->setState(cTextFX::WAITING);
    }
}

bool cStage::skipToNextText()
{
    float next = std::numeric_limits<float>::infinity();
    for (const cTextFX* text : m_texts) {
        const float start = text->getStartTime();
        // Strictly later, so that after a jump to 5 the text starting at 5 is not found again and
        // the next call moves on.
        if (start > m_elapsed && start < NEVER)
            next = std::min(next, start);
    }
    if (next == std::numeric_limits<float>::infinity())
        return false;
    m_elapsed = next;
    for (cPanelFX* picture : m_pictures)
        picture->setTime(next);
    for (cTextFX* text : m_texts) {
        text->setTimelineTime(next);
        const int state = text->getState();
        // On a jump to 5 a shown text that ends at 4 is switched off here, while one that ends at
        // 7 stays.
        if ((state == cTextFX::FADING_IN || state == cTextFX::SHOWN) && text->getEndTime() <= next) {
            text->setAlpha(0.0f);
            text->setState(cTextFX::FINISHED);
        }
    }
    return true;
}
