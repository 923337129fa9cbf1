/*
 * Runs a queue of files through the resource manager as a small state machine stepped by
 * process(), with at most one state change or one loading step per call. mayAdvance() decides
 * whether the current state is over and advance() does what leaving it requires, so their two
 * switches must agree. A run halts in WAIT until outside code calls setState(LOADING), and a
 * screen in m_visualizer holds back START and FINISH until it reports itself shown or closed.
 * countDownToTrim() works on its own counter, which is armed when a run ends.
 */
#include "shell/ResourceLoader.h"

#include "core/FileManager.h"
#include "app/TallowKiln.h"
#include "core/Time.h"
#include "resources/ResourceManager.h"
#include "shell/LoadVisualizer.h"

#include <memory>

namespace
{
int64_t nowMilliseconds()
{
    // Without a clock both readings in loadStep() are 0, so a MILLISECONDS budget is never used up
    // and the whole queue loads in one step.
    iTime* time = iTime::getInstance();
    return time != nullptr ? static_cast<int64_t>(static_cast<double>(time->getTimeSinceStart()) * 1000.0) : 0;
}

void setSleep(bool enabled)
{
    if (cTallowKiln::m_this == nullptr)
        return;
    if (enabled)
        cTallowKiln::enableSleep();
    else
        cTallowKiln::disableSleep();
}
} // namespace

cResourceLoader::cResourceLoader(cComponent* parent) : cComponent(parent)
{
    m_own_visualizer = new cLoadVisualizer(this);
}

cResourceLoader::~cResourceLoader()
{
    hide();
    disable();
    deactivate();
    delete m_own_visualizer;
    m_own_visualizer = nullptr;
    m_queue.clear();
}

void cResourceLoader::setBudget(eBudget mode, int64_t perFrame)
{
    // Outside NONE, perFrame must be above 0: loadStep() takes a file only while budget is left,
    // so with 0 the queue would never drain and LOADING would not end.
    m_budget_mode = mode;
    m_budget_per_frame = perFrame;
    m_budget_left = perFrame;
}

void cResourceLoader::appendFiles(const std::list<WString>& paths)
{
    m_queue.insert(m_queue.end(), paths.begin(), paths.end());
}

void cResourceLoader::queue(const std::list<WString>& paths, bool withScreen, iLoadVisualizer* screen)
{
    if (m_state != IDLE)
        return;
    appendFiles(paths);
    // Counts paths appended earlier as well: 3 waiting plus 5 new make a total of 8.
    m_total = static_cast<unsigned>(m_queue.size());
    if (m_visualizer == nullptr && withScreen)
        m_visualizer = screen != nullptr ? screen : m_own_visualizer;
    m_start_requested = true;
}

void cResourceLoader::releaseAll(const std::list<WString>& paths)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        return;
    for (const WString& path : paths)
        resources->release(path);
}

bool cResourceLoader::mayAdvance() const
{
    switch (m_state) {
    case IDLE: return !m_queue.empty() || m_start_requested;
    case START: return m_visualizer == nullptr || m_visualizer->isLoadingShown();
    case WAIT: return false;
    case LOADING: return m_queue.empty();
    case FINISH: return m_visualizer == nullptr || m_visualizer->isLoadingClosed();
    }
    return false;
}

void cResourceLoader::advance()
{
    switch (m_state) {
    case IDLE:
        if (m_visualizer != nullptr)
            m_visualizer->beginLoading();
        m_state = START;
        break;
    case START:
        m_state = WAIT;
        break;
    case LOADING:
        if (m_visualizer != nullptr)
            m_visualizer->endLoading();
        setSleep(true);
        m_state = FINISH;
        break;
    case FINISH:
        m_trim_in_frames = TRIM_DELAY_FRAMES;
        m_total = 0;
        m_visualizer = nullptr;
        m_state = IDLE;
        break;
    case WAIT:
        break;
    }
}

void cResourceLoader::countDownToTrim()
{
    // What the phase before freed (its files and its world) is free once a
    // run ends, but the new phase's loop and its first frames (textures
    // going to the device, the pictures of its screens) are still to come
    // and would touch freed pages again: the heap's free pages go back to
    // the system once they are past.
    if (m_trim_in_frames > 0 && --m_trim_in_frames == 0)
        cResourceManager::giveBackFreedMemory();
}

void cResourceLoader::process()
{
    if (mayAdvance())
        advance();
    else if (m_state == LOADING)
        loadStep();
    cComponent::process();
}

void cResourceLoader::loadStep()
{
    iResourceManager* resources = iResourceManager::getInstance();
    // The budget is checked before a file and charged after it, so the last file may overrun: with
    // 30 ms and files of 12 ms, 18, 6 and -6 remain, and three files load.
    while (!m_queue.empty() && (m_budget_mode == NONE || m_budget_left > 0)) {
        const WString path = m_queue.front();
        const int64_t start = nowMilliseconds();
        if (resources != nullptr)
            resources->load(path, LOAD_GROUP);
        switch (m_budget_mode) {
        case MILLISECONDS: m_budget_left -= nowMilliseconds() - start; break;
        case FILES: m_budget_left -= 1; break;
        case BYTES:
            if (iFileManager* files = iFileManager::getInstance(); files != nullptr && files->fileExists(path)) {
                std::unique_ptr<iFile> file(files->openFile(path));
                m_budget_left -= file ? static_cast<int64_t>(file->getSize()) : 0;
            }
            break;
        case NONE: break;
        }
        m_queue.pop_front();
    }
    m_budget_left = m_budget_per_frame;
    if (m_visualizer != nullptr) {
        const auto left = static_cast<unsigned>(m_queue.size());
        // With 10 in total and 4 left it reports 6; the comparison keeps the unsigned difference
        // from wrapping when more files wait than the total counted.
        m_visualizer->setProgress(m_total > left ? m_total - left : 0u, m_total);
    }
}
